// tovaleen-tool narrate: stores a person's recording of a page, its words timed by the
// listening engine, beside the book; tovaleen-tool narration lists the narrated pages.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "listen/Listener.h"
#include "listen/Model.h"
#include "listen/Recording.h"
#include "narration/Narration.h"
#include "platform/StdioFile.h"
#include "tools/Command.h"
#include "tools/Json.h"
#include "tools/ListenPage.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

// Times a recording against the words of one page and keeps the result with the book, and reports
// what is kept. RunNarrate passes the page's words and the recording through a Listener and
// TimeWords, saves the timing only if it holds, then loads it again and prints what was loaded.
// RunNarration loads each narrated page against the words the book has now and sorts it into
// narrated or silent. Both print times through Millis and build JSON through JsonPage. Page
// numbers count from 1 throughout, except in the index given to PageAt.
constexpr const char* kNarrateUsage =
    "narrate BOOK --page N [--language LANG] [--json] (AUDIO | --clear)";
constexpr const char* kNarrationUsage = "narration BOOK [--json]";

using NarrateRequest = PageAudioRequest;

bool ParseArguments(const Arguments& arguments, NarrateRequest& request) {
    return ParsePageAudio(arguments, request, true);
}

// Both commands refuse through this, so the caller names the command for the message. It returns
// kFailure so that a caller can print and leave in one statement.
int Refuse(const char* command, const std::string& reason) {
    std::fprintf(stderr, "tovaleen-tool %s: %s\n", command, Shown(reason).c_str());
    return kFailure;
}

std::string Millis(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

void PrintText(const NarrateRequest& request, const PageWords& words,
               const narration::TimedPage& timed, const narration::PageAudio& stored) {
    // One index serves words.shown, timed.words and timed.found, so all three must describe the
    // same words in the same order.
    for (size_t i = 0; i < timed.words.size(); ++i)
        std::printf("%s %s %s%s\n", Shown(words.shown[i]).c_str(),
                    Millis(timed.words[i].start).c_str(), Millis(timed.words[i].end).c_str(),
                    timed.found[i] ? "" : " (not heard: placed between its neighbours)");
    std::printf("page %d narrated: %d of %zu words found in %s s, kept in %s\n", request.page,
                timed.foundCount, timed.words.size(), Seconds(stored.seconds).c_str(),
                Shown(stored.audio.string()).c_str());
}

// A null found leaves the "found" key out. One word "cat" from 0.5 to 0.9 then gives [{"word":
// "cat", "start": 0.500, "end": 0.900}], and no words give [].
std::string JsonWords(const std::vector<narration::TimedWord>& words,
                      const std::vector<bool>* found) {
    std::string json = "[";
    for (size_t i = 0; i < words.size(); ++i) {
        json += i ? ", " : "";
        json += "{\"word\": " + JsonString(words[i].word) +
                ", \"start\": " + Millis(words[i].start) + ", \"end\": " + Millis(words[i].end);
        if (found)
            json += std::string(", \"found\": ") + ((*found)[i] ? "true" : "false");
        json += "}";
    }
    return json + "]";
}

std::string JsonPage(int page, const narration::PageAudio& audio, const std::vector<bool>* found) {
    return "{\"page\": " + std::to_string(page) +
           ", \"audio\": " + JsonString(audio.audio.string()) +
           ", \"seconds\": " + Millis(audio.seconds) +
           ", \"words\": " + JsonWords(audio.words, found) + "}";
}

int Clear(const NarrateRequest& request) {
    // The pages are listed before ClearPage runs, because afterwards there would be no telling
    // whether this one had a narration. Clearing a page without one still succeeds, and only the
    // message differs.
    const std::vector<int> before = narration::NarratedPages(request.book);
    const bool had = std::find(before.begin(), before.end(), request.page) != before.end();
    if (const auto cleared = narration::ClearPage(request.book, request.page); !cleared.ok())
        return Refuse("narrate", cleared.reason());
    std::printf(had ? "page %d's narration is cleared\n" : "page %d had no narration\n",
                request.page);
    return kSuccess;
}

// SavePage comes after the checks of book, page, model, recording and timing, so a refusal by one
// of them stores nothing.
int RunNarrate(const Arguments& arguments) {
    NarrateRequest request;
    if (!ParseArguments(arguments, request))
        return UsageError(kNarrateUsage);
    Book book;
    if (const std::string problem = LoadBookQuietly(request.book, book); !problem.empty())
        return Refuse("narrate", problem);
    // The request counts pages from 1 and PageAt from 0, so page 3 is looked up as index 2.
    const CBookPage* page = book.PageAt(request.page - 1);
    if (!page)
        return Refuse("narrate", request.book + " has no page " + std::to_string(request.page) +
                                     " (it has " + std::to_string(book.m_nPages) + ")");
    // Clearing needs a page that exists, but neither words, a model nor a recording, so it
    // branches off before those are asked for.
    if (request.clear)
        return Clear(request);
    const PageWords words = WordsOf(*page);
    if (words.spoken.empty())
        return Refuse("narrate", "page " + std::to_string(request.page) + " of " + request.book +
                                     " has no words to read");
    // This one language both picks the model and is set on the listener below, so the two can't
    // disagree.
    const std::string language = PageLanguage(words, request.language);
    const std::optional<listen::ModelFiles> model =
        listen::FindModel(language, listen::ModelFolders());
    if (!model)
        return Refuse("narrate", "no listening model for the language " + language);

    const std::string notFile = platform::WhyNotRegularFile(request.audio.c_str());
    if (!notFile.empty())
        return Refuse("narrate", "can't read the recording " + request.audio + ": " + notFile);
    const platform::Result<listen::Recording> recording = listen::ReadRecording(request.audio);
    if (!recording.ok())
        return Refuse("narrate",
                      "can't read the recording " + request.audio + ": " + recording.reason());
    // This length goes both to TimeWords and to SavePage, so the timing and the stored narration
    // rest on the same figure.
    const platform::Result<double> seconds = narration::AudioSeconds(request.audio);
    if (!seconds.ok())
        return Refuse("narrate",
                      "can't read the recording " + request.audio + ": " + seconds.reason());

    auto opened = listen::Listener::Open(*model);
    if (!opened.ok())
        return Refuse("narrate", opened.reason());
    const std::unique_ptr<listen::Listener> listener = std::move(opened.value());
    // Language and purpose have to be set before Listen is called below.
    listener->SetLanguage(language);
    listener->SetPurpose(listen::Purpose::Time);
    // The listener is given the spoken forms, while TimeWords takes the shown forms as well, which
    // are also what LoadPage is given further down.
    const narration::TimedPage timed =
        narration::TimeWords(words.shown, words.spoken,
                             listener->Listen(words.spoken, recording.value()), seconds.value());
    const int total = static_cast<int>(words.shown.size());
    // Holds alone decides. The counts only explain the refusal, as in "(3 of 12 found)".
    if (!timed.Holds())
        return Refuse("narrate", "the recording does not hold page " +
                                     std::to_string(request.page) + "'s words (" +
                                     std::to_string(timed.foundCount) + " of " +
                                     std::to_string(total) + " found)");

    const auto saved = narration::SavePage(request.book, request.page, request.audio,
                                           seconds.value(), timed.words);
    if (!saved.ok())
        return Refuse("narrate", saved.reason());
    // What was stored is read back as the reader will read it.
    const narration::LoadedPage stored =
        narration::LoadPage(request.book, request.page, words.shown);
    // SavePage has already succeeded here, so this failure does not mean that nothing was stored.
    if (stored.state != narration::PageState::Narrated)
        return Refuse("narrate", "the narration stored does not read back: " + stored.reason);
    // The audio and times printed as JSON are those read back, but the found flags come from this
    // run's timing.
    if (request.json)
        std::printf("%s\n", JsonPage(request.page, stored.audio, &timed.found).c_str());
    else
        PrintText(request, words, timed, stored.audio);
    return kSuccess;
}

int RunNarration(const Arguments& arguments) {
    std::vector<std::string> files;
    bool json = false;
    for (const std::string& argument : arguments) {
        // A second --json fails this test and falls to the next one, where its dash makes it a
        // usage error. A lone "-" is taken as a file name.
        if (argument == "--json" && !json)
            json = true;
        else if (argument.size() > 1 && argument[0] == '-')
            return UsageError(kNarrationUsage);
        else
            files.push_back(argument);
    }
    if (files.size() != 1)
        return UsageError(kNarrationUsage);
    Book book;
    if (const std::string problem = LoadBookQuietly(files[0], book); !problem.empty())
        return Refuse("narration", problem);
    std::string pages, silent;
    int narrated = 0;
    for (const int number : narration::NarratedPages(files[0])) {
        const CBookPage* page = book.PageAt(number - 1);
        // A narration kept for a page number the book does not have is passed over, in neither
        // list and not counted.
        if (!page)
            continue;
        const narration::LoadedPage loaded =
            narration::LoadPage(files[0], number, WordsOf(*page).shown);
        if (loaded.state == narration::PageState::Unusable) {
            // Text is printed page by page, but JSON needs two separate arrays, so its entries are
            // gathered in pages and silent until the loop ends. With pages 1 and 3 narrated and 2
            // unusable, pages holds two objects and silent one.
            if (json)
                silent += std::string(silent.empty() ? "" : ", ") +
                          "{\"page\": " + std::to_string(number) +
                          ", \"reason\": " + JsonString(loaded.reason) + "}";
            else
                std::printf("page %d: silent: %s\n", number, Shown(loaded.reason).c_str());
            continue;
        }
        ++narrated;
        if (json) {
            // No found flags are at hand for a loaded narration, hence the null.
            pages += (pages.empty() ? "" : ", ") + JsonPage(number, loaded.audio, nullptr);
            continue;
        }
        std::printf("page %d: %s, %s s, %zu words\n", number,
                    Shown(loaded.audio.audio.string()).c_str(),
                    Seconds(loaded.audio.seconds).c_str(), loaded.audio.words.size());
        for (const narration::TimedWord& word : loaded.audio.words)
            std::printf("  %s %s %s\n", Shown(word.word).c_str(), Millis(word.start).c_str(),
                        Millis(word.end).c_str());
    }
    // JSON is printed even when both lists are empty. In text, silent pages do not count as
    // narrated, so the closing line can follow lines about silent pages.
    if (json)
        std::printf("{\"pages\": [%s], \"silent\": [%s]}\n", pages.c_str(), silent.c_str());
    else if (narrated == 0)
        std::printf("no page of %s is narrated\n", Shown(files[0]).c_str());
    return kSuccess;
}

// Constructing these two objects ties each command word to its function and usage text.
const Registration narrate("narrate", kNarrateUsage, RunNarrate, Drawing::DrawsNothing);
const Registration list("narration", kNarrationUsage, RunNarration, Drawing::DrawsNothing);

} // namespace
} // namespace tool
