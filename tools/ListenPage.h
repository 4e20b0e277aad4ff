#pragma once
// What the commands that listen to a page share: the book loaded as the reader loads it, the
// page's words as they are read aloud, and where the listening models are.

#include <filesystem>
#include <string>
#include <vector>

#include "book/Book.h"

namespace tool {

// Loads the book; empty when it loaded, else "can't load BOOK" and the reader's messages.
std::string LoadBookQuietly(const std::string& path, Book& book);

// The caption's words a reader can read aloud: empty ones (from "::") and punctuation alone
// are passed over, as Read Along passes them.
struct PageWords {
    std::vector<std::string> shown;  // as the caption writes them
    std::vector<std::string> spoken; // as the dictionary spells them
    std::string text;                // joined by blanks, for the script's language
};
PageWords WordsOf(const CBookPage& page);

// The language of the page's words: `asked` when given, else the one their script tells,
// else English.
std::string PageLanguage(const PageWords& words, const std::string& asked);

// BOOK --page N [--language LANG] [--json] AUDIO, as the listening commands take them; with
// `clearing`, --clear stands for the recording. False for anything else.
struct PageAudioRequest {
    std::string book;
    std::string audio;
    std::string language;
    int page = 0;
    bool json = false;
    bool clear = false;
};
bool ParsePageAudio(const std::vector<std::string>& arguments, PageAudioRequest& request,
                    bool clearing = false);

// Seconds to the hundredth, as the listening commands print them.
std::string Seconds(double seconds);

} // namespace tool
