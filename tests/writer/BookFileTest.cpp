// The book's lines as the writer and the EPUB import write them: a control character that
// would end a line of the book, or break or hide its text on the page, parts words instead.

#include <gtest/gtest.h>

#include <string>

#include "writer/BookFile.h"

namespace {

std::string Expected(const std::string& title, const std::string& caption) {
    return "#TITLE " + title + "\n#AUTHOR " + title + "\n#REVDATE 1/2/2003\n#PAGES 1\n" +
           "#PAGE 1\n#IMAGE kite.jpg\n#CAPTION " + caption + "\n";
}

struct TextCase {
    std::string given;
    std::string title;   // as the title and the author are written
    std::string caption; // as the caption is written, the words parted by ':'
};

TEST(WriterBookText, ControlCharactersPartWordsAndOtherTextStaysAsGiven) {
    const TextCase cases[] = {
        {"The:red  kite ", "The:red  kite ", "The:red  kite "},
        {"Kite\xC2\x85high", "Kite high", "Kite:high"},                 // NEL
        {"Kite\xE2\x80\xA8high", "Kite high", "Kite:high"},             // line separator
        {"Kite\xE2\x80\xA9\xE2\x80\xA9high", "Kite high", "Kite:high"}, // paragraph separator
        {"Kite \xE2\x80\xA9 high", "Kite high", "Kite : high"}, // a caption's words keep blanks
        {"Kite\x7F:high\x7F", "Kite :high", "Kite:high"},       // DEL
        {"Kite\x1B[2J\thigh\xC2\x9F", "Kite [2J high", "Kite:[2J:high"},
        {"Kite\r\nhigh", "Kite high", "Kite:high"},
        {"\xC2\x85", "", ""},
        // Neighbours of the controls are letters and spaces of their own.
        {"Kite\xC2\xA0high\xE2\x80\xA7\xC3\xA9", "Kite\xC2\xA0high\xE2\x80\xA7\xC3\xA9",
         "Kite\xC2\xA0high\xE2\x80\xA7\xC3\xA9"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(bookwriter::BookText({c.given, c.given, "1/2/2003", {{"kite.jpg", c.given}}}),
                  Expected(c.title, c.caption));
    }
}

} // namespace
