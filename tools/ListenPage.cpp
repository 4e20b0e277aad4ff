/*
 * Takes a listening command from its arguments to a page's words and their language.
 * ParsePageAudio gives the book's path and the page number, LoadBookQuietly fills the book, and
 * WordsOf gathers the words, whose joined text PageLanguage needs when no language was asked for.
 * The functions share no state beyond what the caller passes between them.
 */
#include "tools/ListenPage.h"

#include <charconv>
#include <cstdio>

#include "listen/Model.h"
#include "listen/Words.h"
#include "platform/Modal.h"
#include "platform/Settings.h"
#include "platform/SpeechLanguage.h"
#include "res/SettingsEntries.h"

namespace tool {

std::string LoadBookQuietly(const std::string& path, Book& book) {
    // Declared before the scope that points to it, so it outlives the scope.
    platform::RecordingResponder responder;
    platform::ScopedModalResponder scope(&responder);
    if (book.Load(CString(path)) == 1)
        return {};
    std::string reason = "can't load " + path;
    for (const auto& message : responder.messages)
        reason += std::string(": ") + message.text.str();
    return reason;
}

PageWords WordsOf(const CBookPage& page) {
    PageWords words;
    const CStringArray& caption = page.m_caption.m_words;
    for (int i = 0; i < caption.GetSize(); ++i) {
        const std::string word = caption.GetAt(i).str();
        std::string spoken = listen::SpokenForm(word);
        if (spoken.empty())
            continue;
        // Grows in step with the two lists, so shown[i] and spoken[i] are the same word; a skipped
        // word leaves no double blank.
        words.text += (words.text.empty() ? "" : " ") + word;
        words.shown.push_back(word);
        words.spoken.push_back(std::move(spoken));
    }
    return words;
}

std::string PageLanguage(const PageWords& words, const std::string& asked) {
    // A page in Latin letters (or none in particular) is taken as English unless told.
    std::string language = asked;
    if (language.empty())
        language = platform::ScriptLanguage(CString(words.text)).str();
    return language.empty() ? "en" : language;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

// The whole text must be a number from 1: "12" passes, while "12x", "0", "+3" and an overflowing
// number fail. A refused text may still have changed `page`.
bool ParsePage(const std::string& text, int& page) {
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, page);
    return error == std::errc() && end == last && page >= 1;
}

bool ParsePageAudio(const std::vector<std::string>& arguments, PageAudioRequest& request,
                    bool clearing) {
    std::vector<std::string> files;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // Page 0 means not given yet, so the request must come in with its defaults; a second
        // --page falls through to the refusal of unknown options.
        if (argument == "--page" && hasValue && request.page == 0) {
            if (!ParsePage(arguments[++i], request.page))
                return false;
        } else if (argument == "--language" && hasValue && request.language.empty()) {
            request.language = arguments[++i];
            if (request.language.empty())
                return false;
        } else if (argument == "--json" && !request.json) {
            request.json = true;
        } else if (clearing && argument == "--clear" && !request.clear) {
            request.clear = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" is too short to be an option and counts as a file.
            return false;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != (request.clear ? 1u : 2u) || request.page == 0)
        return false;
    request.book = files[0];
    if (!request.clear)
        request.audio = files[1];
    return true;
}

} // namespace tool
