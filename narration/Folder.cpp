// The narration folder beside a book: each page's times file and recording, read trusting
// nothing and written whole or not at all.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <unistd.h>

#include <sndfile.h>

#include "platform/LaterLibrary.h"

#include "narration/Narration.h"
#include "platform/StdioFile.h"

namespace narration {
namespace {

namespace fs = std::filesystem;

// libsndfile is loaded at the first recording whose length is asked.
// clang-format off
#define SNDFILE_CALLS(X) \
    X(sf_open) X(sf_close) X(sf_strerror)
// clang-format on
TOVALEEN_LATER_LIBRARY(SndfileCalls, Sndfile, TOVALEEN_SNDFILE_SONAME, SNDFILE_CALLS)

constexpr std::string_view kFolderSuffix = ".narration";
// Recordings share this prefix with times files: page 3 has "page-3.txt" and, say,
// "page-3-1.flac".
constexpr std::string_view kTimesPrefix = "page-";
constexpr std::string_view kTimesSuffix = ".txt";
// A book has at most this many pages, as the loader takes them.
constexpr int kMaxPage = 1000000;
// A folder is not looked through past this many names.
constexpr size_t kMaxNames = 100000;
constexpr int kNameAttempts = 1000;
// Counted without the dot, so AudioExtension allows one byte more.
constexpr size_t kMaxExtensionBytes = 5;

// The link itself is looked at, not its target, so a symbolic link to a sound file is not regular.
// A status that can't be had gives false.
bool IsRegular(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(file, error));
}

// A dangling link counts as existing, since its name is taken all the same.
bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

// The file's bytes, at most `limit` of them; fails on a larger file.
platform::Result<std::string> ReadSmallFile(const fs::path& file, size_t limit) {
    struct Closer {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    const std::unique_ptr<FILE, Closer> in(std::fopen(file.c_str(), "rb"));
    if (!in)
        return platform::Failure{platform::WhyNotReadable(file.c_str())};
    // One byte more than the limit is asked for, so a file that is too large shows itself by
    // filling it, without its size being asked first.
    std::string bytes(limit + 1, '\0');
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), in.get());
    // A short count from fread means either the end of the file or an error; ferror tells them
    // apart.
    if (std::ferror(in.get()))
        return platform::Failure{"a read error"};
    if (got > limit)
        return platform::Failure{"larger than " + std::to_string(limit) + " bytes"};
    bytes.resize(got);
    return bytes;
}

// The page's times file read as it stands, or why not; NotNarrated when there is none.
struct StoredTimes {
    PageState state = PageState::NotNarrated;
    PageNarration narration;
    std::string reason;
};

// Judges the times file alone: Narrated here means that it parses. Whether the recording is there
// and fits is for LoadPage to find out.
StoredTimes ReadStoredTimes(const fs::path& folder, int page) {
    StoredTimes stored;
    const fs::path times = folder / TimesName(page);
    if (!Exists(times))
        return stored;
    // Set ahead of the checks, so that each early return below has just its reason to fill in.
    stored.state = PageState::Unusable;
    if (!IsRegular(times)) {
        stored.reason = TimesName(page) + " is not a regular file";
        return stored;
    }
    const auto bytes = ReadSmallFile(times, kMaxTimesBytes);
    if (!bytes.ok()) {
        stored.reason = "can't read " + TimesName(page) + ": " + bytes.reason();
        return stored;
    }
    auto parsed = ParseTimes(bytes.value());
    if (!parsed.ok()) {
        stored.reason = TimesName(page) + ", " + parsed.reason();
        return stored;
    }
    stored.state = PageState::Narrated;
    stored.narration = std::move(parsed.value());
    return stored;
}

// Why the words are not the caption's, or nothing when they are.
std::string WordsMismatch(const std::vector<TimedWord>& timed,
                          const std::vector<std::string>& words) {
    // The shared length is compared first, so the reason names the first word that differs. The
    // counts are reported only when one list is the beginning of the other.
    for (size_t i = 0; i < std::min(timed.size(), words.size()); ++i)
        if (timed[i].word != words[i])
            return "the times are for other words: word " + std::to_string(i + 1) + " is \"" +
                   timed[i].word + "\" there and \"" + words[i] + "\" in the caption";
    if (timed.size() != words.size())
        return "the times are for " + std::to_string(timed.size()) + " words and the caption has " +
               std::to_string(words.size());
    return {};
}

// The recording's extension, kept so that the file is known by its name too: lower-case
// letters and digits only.
std::string AudioExtension(const fs::path& recording) {
    std::string extension = recording.extension().string();
    // The extension comes with its dot: ".FLAC" becomes ".flac", while a missing one, a lone dot
    // or one of more than five characters becomes ".audio".
    if (extension.size() < 2 || extension.size() > kMaxExtensionBytes + 1)
        return ".audio";
    for (size_t i = 1; i < extension.size(); ++i) {
        const auto c = static_cast<unsigned char>(extension[i]);
        if (!std::isalnum(c))
            return ".audio";
        extension[i] = static_cast<char>(std::tolower(c));
    }
    return extension;
}

// Copies `recording` into `folder` under a name no file has there, through a temporary file;
// the name given, or why it failed.
platform::Result<std::string> CopyRecording(const fs::path& folder, int page,
                                            const fs::path& recording) {
    const std::string extension = AudioExtension(recording);
    // The first free number is taken: with page-3-1.flac there, the next FLAC recording of page 3
    // becomes page-3-2.flac. The earlier recording is thus untouched while its times file still
    // names it.
    for (int take = 1; take <= kNameAttempts; ++take) {
        const std::string name = std::string(kTimesPrefix) + std::to_string(page) + "-" +
                                 std::to_string(take) + extension;
        if (Exists(folder / name))
            continue;
        // The temporary file lies in the same folder, so that the rename needs no second copy. Its
        // leading dot keeps it from looking like a page's file, and the process number keeps two
        // running programs apart.
        const fs::path temp = folder / ("." + name + "." + std::to_string(::getpid()) + ".tmp");
        std::error_code error;
        fs::copy_file(recording, temp, fs::copy_options::none, error);
        if (!error)
            fs::rename(temp, folder / name, error);
        if (error) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            return platform::Failure{"can't copy the recording into " + folder.string() + ": " +
                                     error.message()};
        }
        return name;
    }
    return platform::Failure{"no free name for the recording in " + folder.string()};
}

// The name may come from a times file, so it is checked again before anything is deleted: nothing
// outside the folder and no link is removed. A failed removal is ignored, which leaves a file that
// no times file names.
void RemoveRecording(const fs::path& folder, const std::string& name) {
    if (!IsFolderName(name) || !IsRegular(folder / name))
        return;
    std::error_code ignored;
    fs::remove(folder / name, ignored);
}

// The folder, made when missing; fails when something else stands under its name.
platform::Outcome MakeFolder(const fs::path& folder) {
    std::error_code error;
    // This check follows links, so a link to a directory serves as the folder; a dangling link
    // fails at the next check.
    if (fs::is_directory(folder, error))
        return {};
    if (Exists(folder))
        return platform::Failure{folder.string() + " is not a folder"};
    fs::create_directory(folder, error);
    if (error)
        return platform::Failure{"can't make " + folder.string() + ": " + error.message()};
    return {};
}

} // namespace

// Only the last extension is replaced: "kite.two.ubk" gives "kite.two.narration".
fs::path FolderOf(const fs::path& book) {
    return book.parent_path() / (book.stem().string() + std::string(kFolderSuffix));
}

std::string TimesName(int page) {
    return std::string(kTimesPrefix) + std::to_string(page) + std::string(kTimesSuffix);
}

// The length comes from the opened file's frame count and rate, without decoding the samples here:
// 72320 frames at 16000 a second are 4.52 s.
platform::Result<double> AudioSeconds(const fs::path& file) {
    if (!Sndfile())
        return platform::Failure{platform::LaterLibraryProblem(TOVALEEN_SNDFILE_SONAME)};
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* sound = Sndfile()->sf_open(file.c_str(), SFM_READ, &info);
    // A failed open leaves no handle to ask, so the reason is fetched with a null one.
    if (!sound)
        return platform::Failure{Sndfile()->sf_strerror(nullptr)};
    Sndfile()->sf_close(sound);
    // Also keeps the division below from a zero rate.
    if (info.samplerate <= 0 || info.frames <= 0)
        return platform::Failure{"it holds no sound"};
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    if (!std::isfinite(seconds) || seconds > kMaxSeconds)
        return platform::Failure{"it is longer than " + std::to_string(int(kMaxSeconds)) +
                                 " seconds"};
    return seconds;
}

// The checks run from the times file to the recording, its length and last the words; the first
// that fails gives the reason. A page number out of range counts as not narrated, without a
// reason.
LoadedPage LoadPage(const fs::path& book, int page, const std::vector<std::string>& words) {
    LoadedPage loaded;
    if (page < 1 || page > kMaxPage)
        return loaded;
    const fs::path folder = FolderOf(book);
    StoredTimes stored = ReadStoredTimes(folder, page);
    loaded.state = stored.state;
    loaded.reason = std::move(stored.reason);
    if (stored.state != PageState::Narrated)
        return loaded;
    // Parsed times are not enough: the page is unusable again until the recording and the words
    // have passed too.
    loaded.state = PageState::Unusable;
    const PageNarration& narration = stored.narration;
    const fs::path audio = folder / narration.audio;
    if (!IsRegular(audio)) {
        loaded.reason = "the recording " + narration.audio +
                        (Exists(audio) ? " is not a regular file" : " is missing");
        return loaded;
    }
    const auto seconds = AudioSeconds(audio);
    if (!seconds.ok()) {
        loaded.reason = "can't read the recording " + narration.audio + ": " + seconds.reason();
        return loaded;
    }
    // A compressed file's header may give its length a little off.
    const double slack = kLengthSlack + seconds.value() / 100;
    // The difference counts both ways. A recording of 200 s has a slack of 0.05 + 2 = 2.05 s, so
    // times stated for 198 s pass and those for 197 s do not.
    if (std::fabs(seconds.value() - narration.seconds) > slack) {
        char text[160];
        std::snprintf(text, sizeof text, " is %.3f s long, and the times are for %.3f s",
                      seconds.value(), narration.seconds);
        loaded.reason = "the recording " + narration.audio + text;
        return loaded;
    }
    loaded.reason = WordsMismatch(narration.words, words);
    if (!loaded.reason.empty())
        return loaded;
    loaded.state = PageState::Narrated;
    // The length handed on is the one measured, not the one the times file states; CopyPages
    // stores it in the copy.
    loaded.audio = {audio, seconds.value(), narration.words};
    return loaded;
}

// Goes by file names alone, so a page listed here may still prove unusable when loaded.
std::vector<int> NarratedPages(const fs::path& book) {
    std::vector<int> pages;
    std::error_code error;
    fs::directory_iterator names(FolderOf(book), error);
    size_t looked = 0;
    // A missing folder sets the error at once, and a failure midway ends the loop with the pages
    // found so far.
    for (; !error && names != fs::directory_iterator() && looked < kMaxNames;
         names.increment(error), ++looked) {
        const std::string name = names->path().filename().string();
        // At least one character must stand between prefix and suffix: "page-.txt" is passed over.
        // The length test comes first because the subtractions below rely on it.
        if (name.size() <= kTimesPrefix.size() + kTimesSuffix.size() ||
            name.compare(0, kTimesPrefix.size(), kTimesPrefix) != 0 ||
            name.compare(name.size() - kTimesSuffix.size(), kTimesSuffix.size(), kTimesSuffix) != 0)
            continue;
        const char* first = name.data() + kTimesPrefix.size();
        const char* last = name.data() + name.size() - kTimesSuffix.size();
        int page = 0;
        const auto [end, failed] = std::from_chars(first, last, page);
        // The whole middle must be the number, so "page-3-1.txt" is refused, and a number too
        // large for an int fails to parse. Refusing a leading zero leaves each page one spelling,
        // the one TimesName writes, so no page is listed twice.
        if (failed == std::errc() && end == last && *first != '0' && page >= 1 && page <= kMaxPage)
            pages.push_back(page);
    }
    // A directory is listed in no particular order.
    std::sort(pages.begin(), pages.end());
    return pages;
}

platform::Outcome SavePage(const fs::path& book, int page, const fs::path& recording,
                           double seconds, const std::vector<TimedWord>& words) {
    if (page < 1 || page > kMaxPage)
        return platform::Failure{"no page " + std::to_string(page)};
    const fs::path folder = FolderOf(book);
    // The times are checked as the reader will read them, before anything is written.
    PageNarration narration{"page-0-0.audio", seconds, words};
    // The recording's real name is known only after the copy, so the text is built again then.
    const std::string check = TimesText(narration);
    if (const auto parsed = ParseTimes(check); !parsed.ok())
        return platform::Failure{"the times can't be stored: " + parsed.reason()};
    if (auto made = MakeFolder(folder); !made.ok())
        return made;
    // Read before the times are replaced, since the old file is what tells which recording to
    // remove afterwards.
    const StoredTimes old = ReadStoredTimes(folder, page);
    // A regular file that doesn't parse may be replaced; a folder or link under that name is left
    // alone and the save fails.
    if (old.state == PageState::Unusable && !IsRegular(folder / TimesName(page)))
        return platform::Failure{(folder / TimesName(page)).string() + " is not a regular file"};

    auto copied = CopyRecording(folder, page, recording);
    if (!copied.ok())
        return platform::Failure{copied.reason()};
    narration.audio = copied.value();
    const fs::path times = folder / TimesName(page);
    // This is the moment the page changes over. Until it succeeds, the old times file and the
    // recording it names are both still in place.
    const platform::Outcome written = platform::ReplaceFile(times.c_str(), TimesText(narration));
    if (!written.ok()) {
        // No times file names the new copy, so it would otherwise stay behind.
        RemoveRecording(folder, narration.audio);
        return platform::Failure{"can't write " + times.string() + ": " + written.reason()};
    }
    // The names can be equal when the old recording was missing: its name was then free, and the
    // new copy took it. Without the comparison the recording just saved would be deleted.
    if (old.state == PageState::Narrated && old.narration.audio != narration.audio)
        RemoveRecording(folder, old.narration.audio);
    return {};
}

platform::Outcome ClearPage(const fs::path& book, int page) {
    const fs::path folder = FolderOf(book);
    const StoredTimes old = ReadStoredTimes(folder, page);
    if (old.state == PageState::NotNarrated)
        return {};
    std::error_code error;
    // The times file goes first, so that a stop in between leaves an unnamed recording rather than
    // times without one.
    fs::remove(folder / TimesName(page), error);
    if (error)
        return platform::Failure{"can't remove " + (folder / TimesName(page)).string() + ": " +
                                 error.message()};
    // Times that didn't parse give no name, so their recording stays in the folder.
    if (old.state == PageState::Narrated)
        RemoveRecording(folder, old.narration.audio);
    // The folder goes with its last page; one holding anything else stays.
    std::error_code ignored;
    // Removing a directory this way succeeds only when it is empty; the error for a full one is
    // expected.
    fs::remove(folder, ignored);
    return {};
}

// One page's failure doesn't stop the others, and a page that has no narration is skipped without
// a reason.
std::vector<std::string> CopyPages(const fs::path& from, const fs::path& to,
                                   const std::vector<PageMove>& pages) {
    std::vector<std::string> reasons;
    for (const PageMove& move : pages) {
        const LoadedPage loaded = LoadPage(from, move.from, move.words);
        std::string why = loaded.reason;
        if (loaded.state == PageState::NotNarrated)
            continue;
        if (loaded.state == PageState::Narrated) {
            const auto saved =
                SavePage(to, move.to, loaded.audio.audio, loaded.audio.seconds, loaded.audio.words);
            if (saved.ok())
                continue;
            why = saved.reason();
        }
        reasons.push_back("page " + std::to_string(move.from) +
                          "'s narration is left behind: " + why);
    }
    return reasons;
}

// Works in stages: gather the usable narrations, settle which pages keep theirs, match the rest by
// words, copy the recordings aside, save, then clear the pages left over. Nothing is written until
// all the matches are made.
std::vector<std::pair<int, int>>
FollowCaptions(const fs::path& book, const std::vector<std::vector<std::string>>& pageWords) {
    const fs::path folder = FolderOf(book);
    // Each usable narration, by page, with the words it was stored for.
    std::map<int, PageAudio> stored;
    for (const int page : NarratedPages(book)) {
        const StoredTimes times = ReadStoredTimes(folder, page);
        if (times.state != PageState::Narrated)
            continue;
        std::vector<std::string> words;
        for (const TimedWord& word : times.narration.words)
            words.push_back(word.word);
        // The stored words are checked against themselves, so the word check passes and what
        // counts is the recording and its length. Which caption they suit is settled below.
        LoadedPage loaded = LoadPage(book, page, words);
        if (loaded.state == PageState::Narrated)
            stored.emplace(page, std::move(loaded.audio));
    }
    const auto wordsOf = [](const PageAudio& audio) {
        std::vector<std::string> words;
        for (const TimedWord& word : audio.words)
            words.push_back(word.word);
        return words;
    };
    // Pages that keep their own narration first; then the others take a moved one.
    std::set<int> keep; // pages whose own narration is for their words still
    // Settled for all the pages before any match, so that an earlier page with the same words
    // can't take a narration its own page still needs.
    for (size_t j = 0; j < pageWords.size(); ++j) {
        const auto own = stored.find(static_cast<int>(j + 1));
        if (own != stored.end() && wordsOf(own->second) == pageWords[j])
            keep.insert(own->first);
    }
    std::set<int> used = keep; // narrations that stay or have moved
    std::vector<std::pair<int, int>> moves;
    for (size_t j = 0; j < pageWords.size(); ++j) {
        const int to = static_cast<int>(j + 1);
        if (keep.count(to) || pageWords[j].empty())
            continue;
        // The lowest-numbered unused narration with the same words wins. Each is given out once,
        // so of two pages with equal captions the second needs another narration or gets none.
        for (const auto& [from, audio] : stored)
            if (!used.count(from) && from != to && wordsOf(audio) == pageWords[j]) {
                used.insert(from);
                moves.emplace_back(from, to);
                break;
            }
    }
    // The recordings that move are held under names of their own first, so that a page saved
    // before another is read can't take its recording away.
    std::vector<std::pair<int, int>> done;
    std::vector<fs::path> held;
    // When pages 1 and 2 swap, saving page 1 removes its old recording, which page 2 is still to
    // receive; the held copy survives that.
    for (const auto& [from, to] : moves) {
        const fs::path source = stored.at(from).audio;
        // The extension is kept because SavePage names its own copy after it.
        const fs::path hold = folder / ("." + source.stem().string() + "-moving-" +
                                        std::to_string(::getpid()) + source.extension().string());
        std::error_code error;
        fs::copy_file(source, hold, fs::copy_options::overwrite_existing, error);
        // An empty path marks a failed copy and keeps `held` in step with `moves`.
        held.push_back(error ? fs::path() : hold);
    }
    std::set<int> taken;
    for (size_t k = 0; k < moves.size(); ++k) {
        const auto [from, to] = moves[k];
        const PageAudio& audio = stored.at(from);
        // A move that fails stays out of `done`, so the loop below doesn't clear its source page
        // on its account.
        if (!held[k].empty() && SavePage(book, to, held[k], audio.seconds, audio.words).ok()) {
            done.emplace_back(from, to);
            taken.insert(to);
        }
    }
    for (const auto& [from, to] : done)
        if (!taken.count(from))
            (void)ClearPage(book, from);
    // SavePage made its own copies, so the held ones go whether or not their saves succeeded.
    for (const fs::path& hold : held) {
        std::error_code ignored;
        if (!hold.empty())
            fs::remove(hold, ignored);
    }
    return done;
}

} // namespace narration
