#include "epub/Narrated.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <unistd.h>

#include <sndfile.h>

#include "epub/Markup.h"
#include "epub/Overlay.h"
#include "listen/Listener.h"
#include "listen/Model.h"
#include "listen/Recording.h"
#include "listen/Words.h"
#include "narration/Narration.h"
#include "platform/LaterLibrary.h"
#include "platform/SpeechLanguage.h"

namespace epub {
namespace {

namespace fs = std::filesystem;

using platform::Failure;
using platform::Result;

// Frames read and written at a time.
constexpr sf_count_t kChunkFrames = 1 << 14;

// libsndfile is loaded at the first talking book's audio.
// clang-format off
#define SNDFILE_CALLS(X) \
    X(sf_open) X(sf_close) X(sf_strerror) X(sf_seek) X(sf_readf_float) X(sf_writef_float)
// clang-format on
TOVALEEN_LATER_LIBRARY(SndfileCalls, Sndfile, TOVALEEN_SNDFILE_SONAME, SNDFILE_CALLS)
// A clip's words are taken as found in its audio when at least this share of them is heard.
constexpr double kHeardShare = 0.5;
// A page is narrated when at least this share of its words has a clip.
constexpr double kTimedShare = 0.5;
// A page's recording starts at most this long before its first clip, and ends at most this
// long after its last.
constexpr double kMostLead = 5.0;
// An overlay read whole: as many clips as it may hold.
constexpr size_t kMaxOverlayBytes = 16u << 20;

struct SoundCloser {
    void operator()(SNDFILE* sound) const { Sndfile()->sf_close(sound); }
};
using Sound = std::unique_ptr<SNDFILE, SoundCloser>;

// A file of the book's folder that goes when it is done with.
class TempFile {
public:
    TempFile() = default;
    explicit TempFile(fs::path path) : m_path(std::move(path)) {}
    ~TempFile() { Remove(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(TempFile&& other) noexcept {
        Remove();
        m_path = std::move(other.m_path);
        other.m_path.clear();
        return *this;
    }
    const fs::path& path() const { return m_path; }

private:
    void Remove() {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove(m_path, ignored);
    }
    fs::path m_path;
};

// A name in the folder for a file of the import's own; the extension is kept, as the
// narration names a page's recording after its file's.
fs::path TempName(const fs::path& folder, const std::string& what, const std::string& extension) {
    static int count = 0;
    return folder / ("." + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count) +
                     extension);
}

// An audio file of the EPUB, taken out of the archive into a file of its own (libsndfile reads
// files), and what libsndfile says of it.
struct AudioFile {
    std::string entry;
    TempFile file;
    SF_INFO info{};
    double seconds = 0;
    std::string problem; // why it can't be used; empty when it can
};

bool IsMp4(const std::string& bytes) {
    return bytes.size() >= 8 && bytes.compare(4, 4, "ftyp") == 0;
}

void OpenAudio(Archive& archive, const std::string& entry, const fs::path& folder,
               AudioFile& audio) {
    audio = {};
    audio.entry = entry;
    if (!archive.Has(entry)) {
        audio.problem = "the EPUB does not hold it";
        return;
    }
    Result<std::string> bytes = archive.Read(entry, kMaxAudioBytes);
    if (!bytes.ok()) {
        audio.problem = bytes.reason();
        return;
    }
    if (IsMp4(bytes.value())) {
        audio.problem = "AAC narration is not supported";
        return;
    }
    if (!Sndfile()) {
        audio.problem = platform::LaterLibraryProblem(TOVALEEN_SNDFILE_SONAME);
        return;
    }
    audio.file = TempFile(TempName(folder, "audio", ".tmp"));
    FILE* out = std::fopen(audio.file.path().c_str(), "wbx");
    const bool written = out && std::fwrite(bytes.value().data(), 1, bytes.value().size(), out) ==
                                    bytes.value().size();
    if (!out || std::fclose(out) != 0 || !written) {
        audio.problem = "it can't be written out in " + folder.string();
        return;
    }
    const Sound sound(Sndfile()->sf_open(audio.file.path().c_str(), SFM_READ, &audio.info));
    if (!sound) {
        audio.problem = std::string("it is no sound libsndfile reads (") +
                        Sndfile()->sf_strerror(nullptr) + ")";
        return;
    }
    if (audio.info.samplerate <= 0 || audio.info.frames <= 0 || audio.info.channels <= 0) {
        audio.problem = "it holds no sound";
        return;
    }
    audio.seconds = static_cast<double>(audio.info.frames) / audio.info.samplerate;
}

float Finite(float value) {
    return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

// Writes [from, to) seconds of the audio, its channels mixed, as a FLAC file; its length.
Result<double> CutToFlac(const AudioFile& audio, double from, double to, const fs::path& file) {
    SF_INFO info{};
    const Sound in(Sndfile()->sf_open(audio.file.path().c_str(), SFM_READ, &info));
    if (!in)
        return Failure{Sndfile()->sf_strerror(nullptr)};
    const int rate = info.samplerate;
    const auto first = static_cast<sf_count_t>(std::llround(from * rate));
    const auto wanted = static_cast<sf_count_t>(std::llround((to - from) * rate));
    const auto channels = static_cast<size_t>(info.channels);
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames) * channels);
    if (first > 0 && Sndfile()->sf_seek(in.get(), first, SEEK_SET) < 0) {
        // A file that can't seek is read up to the cut.
        for (sf_count_t skipped = 0; skipped < first;) {
            const sf_count_t got = Sndfile()->sf_readf_float(
                in.get(), chunk.data(), std::min(kChunkFrames, first - skipped));
            if (got <= 0)
                return Failure{"the audio ends before the page's clips"};
            skipped += got;
        }
    }
    SF_INFO outInfo{};
    outInfo.samplerate = rate;
    outInfo.channels = 1;
    outInfo.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    Sound out(Sndfile()->sf_open(file.c_str(), SFM_WRITE, &outInfo));
    if (!out)
        return Failure{std::string("can't write the page's audio: ") +
                       Sndfile()->sf_strerror(nullptr)};
    std::vector<float> mono(static_cast<size_t>(kChunkFrames));
    sf_count_t written = 0;
    while (written < wanted) {
        const sf_count_t got = Sndfile()->sf_readf_float(in.get(), chunk.data(),
                                                         std::min(kChunkFrames, wanted - written));
        if (got <= 0)
            break;
        for (sf_count_t i = 0; i < got; ++i) {
            float sum = 0;
            for (size_t c = 0; c < channels; ++c)
                sum += Finite(chunk[static_cast<size_t>(i) * channels + c]);
            mono[static_cast<size_t>(i)] = sum / static_cast<float>(channels);
        }
        if (Sndfile()->sf_writef_float(out.get(), mono.data(), got) != got)
            return Failure{std::string("can't write the page's audio: ") +
                           Sndfile()->sf_strerror(out.get())};
        written += got;
    }
    if (Sndfile()->sf_close(out.release()) != 0)
        return Failure{"can't write the page's audio"};
    if (written == 0)
        return Failure{"the audio ends before the page's clips"};
    return static_cast<double>(written) / rate;
}

// Finds the words of a clip in its audio, once a listening model for the book's language is
// loaded; none found, or too few, leaves them shared by their lengths.
class Aligner {
public:
    Aligner(std::string language, std::vector<fs::path> folders)
        : m_language(std::move(language)), m_folders(std::move(folders)) {}

    // The words' times within [from, to] of `recording`, or none.
    std::optional<std::vector<narration::TimedWord>> Align(const std::vector<std::string>& words,
                                                           const listen::Recording& recording,
                                                           double from, double to) {
        listen::Listener* listener = Listener();
        if (!listener || words.size() < 2)
            return std::nullopt;
        const auto rate = static_cast<double>(listen::kSampleRate);
        const auto begin =
            std::min(recording.samples.size(), static_cast<size_t>(std::max(0.0, from) * rate));
        const auto end =
            std::min(recording.samples.size(), static_cast<size_t>(std::max(0.0, to) * rate));
        if (end <= begin)
            return std::nullopt;
        listen::Recording clip;
        clip.samples.assign(recording.samples.begin() + static_cast<long>(begin),
                            recording.samples.begin() + static_cast<long>(end));
        std::vector<std::string> spoken;
        for (const std::string& word : words)
            spoken.push_back(listen::SpokenForm(word));
        const std::vector<listen::HeardWord> heard = listener->Listen(spoken, clip);
        std::vector<narration::TimedWord> timed;
        std::vector<bool> found(words.size(), false);
        size_t count = 0;
        double lastEnd = 0;
        const double length = clip.seconds();
        for (size_t i = 0; i < words.size(); ++i) {
            timed.push_back({words[i], 0, 0});
            if (i >= heard.size() || !heard[i].read || heard[i].start < lastEnd ||
                heard[i].start > length)
                continue;
            timed[i].start = from + heard[i].start;
            timed[i].end = from + std::clamp(heard[i].end, heard[i].start, length);
            lastEnd = timed[i].end - from;
            found[i] = true;
            ++count;
        }
        if (static_cast<double>(count) < kHeardShare * static_cast<double>(words.size()))
            return std::nullopt;
        narration::PlaceBetween(timed, found, from, std::min(to, from + length));
        return timed;
    }

private:
    listen::Listener* Listener() {
        if (m_tried)
            return m_listener.get();
        m_tried = true;
        std::optional<listen::ModelFiles> model = listen::FindModel(m_language, m_folders);
        // "en-GB" is heard by a model of English from elsewhere rather than by none.
        if (const size_t dash = m_language.find_first_of("-_"); !model && dash != std::string::npos)
            model = listen::FindModel(m_language.substr(0, dash), m_folders);
        if (!model)
            return nullptr;
        auto opened = listen::Listener::Open(*model);
        if (!opened.ok())
            return nullptr;
        m_listener = std::move(opened.value());
        m_listener->SetLanguage(m_language.substr(0, m_language.find_first_of("-_")));
        m_listener->SetPurpose(listen::Purpose::Time); // the words are known: only their times
        return m_listener.get();
    }

    std::string m_language;
    std::vector<fs::path> m_folders;
    std::unique_ptr<listen::Listener> m_listener;
    bool m_tried = false;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// The language the book's words are heard in: the EPUB's, else the one their script tells,
// else English.
std::string BookLanguage(const EpubBook& book) {
    if (!book.language.empty())
        return Lower(book.language);
    std::string text;
    for (const EpubPage& page : book.pages)
        for (const std::string& word : page.words) {
            text += word + " ";
            if (text.size() > 4096)
                break;
        }
    const std::string language = platform::ScriptLanguage(CString(text)).str();
    return language.empty() ? "en" : language;
}

// An overlay read once for all its pages.
struct OverlayRead {
    std::optional<Overlay> overlay;
    bool matched = false; // whether a clip timed some page's words
};

class Narrator {
public:
    Narrator(Archive& archive, const EpubBook& book, const fs::path& out,
             const std::vector<fs::path>& modelFolders, OverlayNarration& result)
        : m_archive(archive), m_book(book), m_out(out),
          m_folder(out.parent_path().empty() ? fs::path(".") : out.parent_path()),
          m_aligner(BookLanguage(book), modelFolders), m_result(result) {}

    ~Narrator() {
        for (const auto& [entry, read] : m_overlays)
            if (read.overlay && !read.overlay->clips.empty() && !read.matched)
                Warn(entry + ": its text ids match no words of its documents; their pages are "
                             "silent");
    }

    // Notes that the book page `number`, made from `page`, is narrated from its audio file,
    // before any page is written: the last page of a file keeps the file to its end.
    void Plan(int number, const BookPageWords& page) {
        const EpubPage& epubPage = m_book.pages[page.epubPage];
        if (const Overlay* overlay =
                epubPage.overlay.empty() ? nullptr : OverlayOf(epubPage.overlay))
            if (const std::string audio =
                    PageAudio(epubPage.ids, epubPage.words.size(), *overlay, epubPage.document);
                !audio.empty())
                m_lastPageOf[audio] = number;
    }

    // The book page `number` (from 1), made from `page`.
    void Page(int number, const BookPageWords& page) {
        const EpubPage& epubPage = m_book.pages[page.epubPage];
        if (epubPage.overlay.empty())
            return;
        const Overlay* overlay = OverlayOf(epubPage.overlay);
        if (!overlay)
            return;
        const PageClips& clips = ClipsOf(page.epubPage, *overlay);
        if (m_timedPage != page.epubPage)
            return; // no audio for it
        if (!m_audio.problem.empty()) {
            if (m_audioWarned.insert(m_audio.entry).second)
                Warn("the audio " + m_audio.entry + " can't be used: " + m_audio.problem +
                     "; its pages are silent");
            return;
        }
        // A page a person has narrated keeps that narration.
        if (narration::LoadPage(m_out, number, narration::NarratedWords(page.words)).state ==
            narration::PageState::Narrated)
            return Warn(Named(number) + " keeps the narration beside the book; the EPUB's is not "
                                        "used");
        Write(number, page, clips);
    }

private:
    std::string Named(int number) const { return "page " + std::to_string(number); }

    void Warn(std::string warning) { m_result.warnings.push_back(std::move(warning)); }

    const Overlay* OverlayOf(const std::string& entry) {
        auto [at, added] = m_overlays.try_emplace(entry);
        if (!added)
            return at->second.overlay ? &*at->second.overlay : nullptr;
        const Result<std::string> bytes =
            m_archive.Has(entry) ? m_archive.Read(entry, kMaxOverlayBytes)
                                 : Result<std::string>(Failure{"the EPUB does not hold it"});
        Result<Overlay> read = bytes.ok() ? epub::ReadOverlay(bytes.value(), entry)
                                          : Result<Overlay>(Failure{entry + ": " + bytes.reason()});
        if (!read.ok()) {
            Warn("the media overlay " + read.reason() + "; its pages are silent");
            return nullptr;
        }
        if (read.value().droppedCount > 0) {
            std::string named;
            for (const std::string& why : read.value().dropped)
                named += "; " + why;
            Warn(entry + " leaves out " + std::to_string(read.value().droppedCount) +
                 " of its clips" + named);
        }
        at->second.overlay = std::move(read.value());
        return &*at->second.overlay;
    }

    // The times of the EPUB page's words, worked out once for its book pages.
    const PageClips& ClipsOf(size_t epubPageIndex, const Overlay& overlay) {
        if (m_clipsPage == epubPageIndex)
            return m_clips;
        m_clipsPage = epubPageIndex;
        m_timedPage = kNoClip;
        m_clips = {};
        const EpubPage& page = m_book.pages[epubPageIndex];
        const std::string audio = PageAudio(page.ids, page.words.size(), overlay, page.document);
        if (audio.empty())
            return m_clips;
        m_overlays[page.overlay].matched = true;
        if (m_audio.entry != audio) {
            OpenAudio(m_archive, audio, m_folder, m_audio);
            m_recording.reset();
        }
        m_timedPage = epubPageIndex;
        if (!m_audio.problem.empty())
            return m_clips;
        m_clips =
            TimePageWords(page.words, page.ids, overlay, page.document, audio, m_audio.seconds);
        for (const std::string& why : m_clips.dropped)
            Warn(page.overlay + " for " + page.document + ", " + why);
        return m_clips;
    }

    void Write(int number, const BookPageWords& page, const PageClips& clips) {
        // The page's words read aloud, each with its time on the audio file.
        std::vector<narration::TimedWord> words;
        std::vector<size_t> clipOf;
        std::vector<bool> timed;
        for (size_t i = 0; i < page.words.size(); ++i) {
            if (listen::SpokenForm(page.words[i]).empty())
                continue;
            const size_t origin = page.origins[i];
            narration::TimedWord word = clips.words[origin];
            word.word = page.words[i];
            // The pieces of a word too long for a line, side by side, share its time.
            size_t piece = 0, after = 0;
            while (piece < i && page.origins[i - piece - 1] == origin)
                ++piece;
            while (i + after + 1 < page.words.size() && page.origins[i + after + 1] == origin)
                ++after;
            if (const size_t pieces = piece + 1 + after; pieces > 1) {
                const double share = (word.end - word.start) / static_cast<double>(pieces);
                word.start += share * static_cast<double>(piece);
                word.end = word.start + share;
            }
            words.push_back(word);
            clipOf.push_back(clips.clip[origin]);
            timed.push_back(clips.clip[origin] != kNoClip);
        }
        const auto count = static_cast<size_t>(std::count(timed.begin(), timed.end(), true));
        if (count == 0)
            return;
        if (static_cast<double>(count) < kTimedShare * static_cast<double>(words.size()))
            return Warn(Named(number) + " is silent: only " + std::to_string(count) + " of its " +
                        std::to_string(words.size()) + " words have a clip");
        const size_t firstTimed = std::find(timed.begin(), timed.end(), true) - timed.begin();
        const size_t lastTimed = timed.rend() - std::find(timed.rbegin(), timed.rend(), true) - 1;
        const double first = words[firstTimed].start, last = words[lastTimed].end;
        narration::PlaceBetween(words, timed, first, last);
        const double to = m_lastPageOf[m_audio.entry] == number
                              ? std::clamp(m_audio.seconds, last, last + kMostLead)
                              : last;
        // The page's recording starts where the page before it in the same file ended (at the
        // file's start for the first) and ends at its last clip's end (at the file's end for
        // the last), so that a file of its own is kept whole and its words keep their times in
        // it; a long lead or tail is cut short.
        const auto before = m_audioEnds.find(m_audio.entry);
        const double from =
            std::max(before == m_audioEnds.end() || before->second > first ? 0.0 : before->second,
                     std::min(first, std::max(0.0, first - kMostLead)));
        if (to - from > narration::kMaxSeconds || to <= from)
            return Warn(Named(number) + " is silent: its clips span " + std::to_string(to - from) +
                        " s");
        const TempFile cut(TempName(m_folder, "page", ".flac"));
        const Result<double> seconds = CutToFlac(m_audio, from, to, cut.path());
        if (!seconds.ok())
            return Warn(Named(number) + " is silent: " + seconds.reason());
        m_audioEnds[m_audio.entry] = to;
        for (narration::TimedWord& word : words) {
            word.start = std::clamp(word.start - from, 0.0, seconds.value());
            word.end = std::clamp(word.end - from, word.start, seconds.value());
        }
        AlignClips(words, clipOf, cut.path(), from);
        const platform::Outcome saved =
            narration::SavePage(m_out, number, cut.path(), seconds.value(), words);
        if (!saved.ok())
            return Warn(Named(number) + " is silent: " + saved.reason());
        std::vector<std::string> shown;
        for (const narration::TimedWord& word : words)
            shown.push_back(word.word);
        const narration::LoadedPage stored = narration::LoadPage(m_out, number, shown);
        if (stored.state != narration::PageState::Narrated)
            return Warn(Named(number) + " is silent: " + stored.reason);
        m_result.recordings.push_back(narration::FolderOf(m_out).filename().string() + "/" +
                                      stored.audio.audio.filename().string());
        ++m_result.pages;
    }

    // The words of each clip of more than one word found in its audio, where they can be.
    void AlignClips(std::vector<narration::TimedWord>& words, const std::vector<size_t>& clipOf,
                    const fs::path& cut, double from) {
        for (size_t first = 0; first < words.size();) {
            size_t last = first + 1;
            while (last < words.size() && clipOf[last] == clipOf[first])
                ++last;
            if (clipOf[first] != kNoClip && last - first > 1) {
                if (!m_recording) {
                    Result<listen::Recording> read = listen::ReadRecording(cut.string());
                    m_recording = read.ok() ? std::move(read.value()) : listen::Recording{};
                }
                const OverlayClip& clip =
                    m_overlays[m_book.pages[m_clipsPage].overlay].overlay->clips[clipOf[first]];
                const double clipFrom = std::max(0.0, clip.begin - from);
                const double clipTo = words[last - 1].end;
                std::vector<std::string> inClip;
                for (size_t i = first; i < last; ++i)
                    inClip.push_back(words[i].word);
                if (const auto aligned = m_aligner.Align(
                        inClip, *m_recording, std::min(clipFrom, words[first].start), clipTo))
                    std::copy(aligned->begin(), aligned->end(), words.begin() + first);
            }
            first = last;
        }
        m_recording.reset(); // each page's cut is its own
    }

    Archive& m_archive;
    const EpubBook& m_book;
    fs::path m_out;
    fs::path m_folder;
    Aligner m_aligner;
    OverlayNarration& m_result;
    std::map<std::string, OverlayRead> m_overlays;
    std::set<std::string> m_audioWarned;
    std::map<std::string, double> m_audioEnds; // where the last page cut from each file ends
    std::map<std::string, int> m_lastPageOf;   // the last page narrated from each file
    AudioFile m_audio;                         // the one read last
    std::optional<listen::Recording> m_recording;
    size_t m_clipsPage = kNoClip; // the EPUB page m_clips are for
    size_t m_timedPage = kNoClip; // the same, when it has audio
    PageClips m_clips;
};

} // namespace

OverlayNarration NarrateFromOverlays(Archive& archive, const EpubBook& book,
                                     const std::vector<BookPageWords>& pages, const fs::path& out,
                                     const std::vector<fs::path>& modelFolders,
                                     const std::atomic<bool>* stop) {
    OverlayNarration result;
    // A book imported again: the narration beside it follows its captions, as for make.
    if (!narration::NarratedPages(out).empty()) {
        std::vector<std::vector<std::string>> words;
        for (const BookPageWords& page : pages)
            words.push_back(narration::NarratedWords(page.words));
        (void)narration::FollowCaptions(out, words);
    }
    {
        Narrator narrator(archive, book, out, modelFolders, result);
        for (size_t i = 0; i < pages.size(); ++i)
            narrator.Plan(static_cast<int>(i + 1), pages[i]);
        for (size_t i = 0; i < pages.size() && !(stop && stop->load()); ++i)
            narrator.Page(static_cast<int>(i + 1), pages[i]);
    }
    for (std::string& warning : result.warnings)
        warning = OneLine(warning);
    return result;
}

} // namespace epub
