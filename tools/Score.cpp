// tovaleen-tool score: hears a recording of a child reading a page of a book aloud and tells
// which of its words were read, when, and the words correct per minute.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "book/Book.h"
#include "listen/Listener.h"
#include "listen/Model.h"
#include "listen/Recording.h"
#include "listen/Score.h"
#include "tools/Command.h"
#include "tools/Json.h"
#include "tools/ListenPage.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

// Turns one page and one recording into a score, printed as text or as JSON. RunScore works
// through a chain of stages: request, book, page, its words, language, model, recording, listener,
// score. Each stage needs the result of those before it, and the first that fails ends the command
// through Refuse. The listener is opened last, once the cheaper checks have passed. The two
// printers share the word list and the heard list, which are matched by index.
constexpr const char* kUsage = "score BOOK --page N [--language LANG] [--json] AUDIO";

using ScoreRequest = PageAudioRequest;

bool ParseArguments(const Arguments& arguments, ScoreRequest& request) {
    return ParsePageAudio(arguments, request);
}

// Returns kFailure so that a caller can report and leave in one return statement.
int Refuse(const std::string& reason) {
    std::fprintf(stderr, "tovaleen-tool score: %s\n", Shown(reason).c_str());
    return kFailure;
}

// Word i of the page is paired with heard[i], so `words.shown` must run in the same order as the
// spoken words given to the listener and be at least as long as `heard`.
void PrintText(const PageWords& words, const std::vector<listen::HeardWord>& heard,
               const listen::PageScore& score) {
    for (size_t i = 0; i < heard.size(); ++i) {
        const std::string word = Shown(words.shown[i]);
        if (heard[i].read)
            std::printf("%s read %s %s\n", word.c_str(), Seconds(heard[i].start).c_str(),
                        Seconds(heard[i].end).c_str());
        else
            std::printf("%s missed\n", word.c_str());
    }
    std::printf("%d of %d words read in %s s: ", score.read, score.total,
                Seconds(score.seconds).c_str());
    // The rate is optional and must be tested before it is dereferenced; either branch finishes
    // the line begun above.
    if (score.wcpm)
        std::printf("%.1f words correct per minute\n", *score.wcpm);
    else
        std::printf("no words correct per minute\n");
}

// Builds the whole object in one string and prints it once. Texts go through JsonString for
// quoting, while times and counts are added bare, so they stand as numbers.
void PrintJson(const ScoreRequest& request, const std::string& language, const PageWords& words,
               const std::vector<listen::HeardWord>& heard, const listen::PageScore& score) {
    std::string json = "{\"page\": " + std::to_string(request.page) +
                       ", \"language\": " + JsonString(language) + ", \"words\": [";
    for (size_t i = 0; i < heard.size(); ++i) {
        json += i ? ", " : "";
        json += "{\"word\": " + JsonString(words.shown[i]) + ", \"read\": ";
        // Both branches close the same three keys, so a missed word still has `start` and `end`,
        // as null.
        json += heard[i].read ? "true, \"start\": " + Seconds(heard[i].start) +
                                    ", \"end\": " + Seconds(heard[i].end)
                              : "false, \"start\": null, \"end\": null";
        json += "}";
    }
    // Starts as the JSON word null and is overwritten only when there is a rate: 87.26 gives 87.3,
    // unquoted.
    char wcpm[32] = "null";
    if (score.wcpm)
        std::snprintf(wcpm, sizeof wcpm, "%.1f", *score.wcpm);
    json += "], \"read\": " + std::to_string(score.read) +
            ", \"total\": " + std::to_string(score.total) +
            ", \"seconds\": " + Seconds(score.seconds) + ", \"wcpm\": " + wcpm + "}";
    std::printf("%s\n", json.c_str());
}

int RunScore(const Arguments& arguments) {
    ScoreRequest request;
    if (!ParseArguments(arguments, request))
        return UsageError(kUsage);

    Book book;
    if (const std::string problem = LoadBookQuietly(request.book, book); !problem.empty())
        return Refuse(problem);
    // The request counts pages from 1 and the book from 0, so page 3 is asked for as index 2; a
    // null result means there is no such page.
    const CBookPage* page = book.PageAt(request.page - 1);
    if (!page)
        return Refuse(request.book + " has no page " + std::to_string(request.page) + " (it has " +
                      std::to_string(book.m_nPages) + ")");
    const PageWords words = WordsOf(*page);
    if (words.spoken.empty())
        return Refuse("page " + std::to_string(request.page) + " of " + request.book +
                      " has no words to read");

    // This one choice finds the model, sets the listener and is named in the JSON, so the three
    // can't differ.
    const std::string language = PageLanguage(words, request.language);
    const std::optional<listen::ModelFiles> model =
        listen::FindModel(language, listen::ModelFolders());
    if (!model)
        return Refuse("no listening model for the language " + language);

    // The overloads taking an error code report a missing path by returning false instead of
    // throwing. The second test only picks the reason: a folder exists, so it is "not a file".
    std::error_code error;
    if (!std::filesystem::is_regular_file(request.audio, error))
        return Refuse(
            "can't read the recording " + request.audio + ": " +
            (std::filesystem::exists(request.audio, error) ? "not a file" : "no such file"));
    const platform::Result<listen::Recording> recording = listen::ReadRecording(request.audio);
    if (!recording.ok())
        return Refuse("can't read the recording " + request.audio + ": " + recording.reason());

    auto opened = listen::Listener::Open(*model);
    if (!opened.ok())
        return Refuse(opened.reason());
    const std::unique_ptr<listen::Listener> listener = std::move(opened.value());
    listener->SetLanguage(language);
    const std::vector<listen::HeardWord> heard = listener->Listen(words.spoken, recording.value());
    const listen::PageScore score = listen::ScorePage(heard);
    if (request.json)
        PrintJson(request, language, words, heard, score);
    else
        PrintText(words, heard, score);
    // Missed words are a result and not a failure: the command succeeds however few were read.
    return kSuccess;
}

// RunScore is reached through this object, which is built during static initialization.
const Registration registration("score", kUsage, RunScore, Drawing::DrawsNothing);

} // namespace
} // namespace tool
