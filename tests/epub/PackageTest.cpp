// How an EPUB's names and dates are read.

#include <gtest/gtest.h>

#include "epub/Package.h"

namespace {

// The href is resolved against the folder of `base`, so "../images/kite.jpg" seen from
// OEBPS/text/p1.xhtml drops "text" and gives OEBPS/images/kite.jpg. Query and fragment are cut off
// and percent escapes decoded. Climbing above the archive's root, a leading slash, a scheme or an
// encoded zero byte gives the empty string.
TEST(EpubHref, ResolvesWithinTheArchiveOnly) {
    struct Case {
        const char* base;
        const char* href;
        const char* entry; // empty: names nothing in the archive
    };
    const Case cases[] = {
        {"OEBPS/text/p1.xhtml", "../images/kite.jpg", "OEBPS/images/kite.jpg"},
        {"OEBPS/p1.xhtml", "./images/a%20b%C3%A9.png#part", "OEBPS/images/a bé.png"},
        {"OEBPS/p1.xhtml", "images/100%.png", "OEBPS/images/100%.png"}, // not an escape
        {"content.opf", "p1.xhtml?x=1", "p1.xhtml"},
        {"OEBPS/p1.xhtml", "../../etc/passwd", ""},
        {"OEBPS/p1.xhtml", "/etc/passwd", ""},
        {"OEBPS/p1.xhtml", "file:///etc/passwd", ""},
        {"OEBPS/p1.xhtml", "http://example.org/a.png", ""},
        {"OEBPS/p1.xhtml", "data:image/png;base64,AAAA", ""},
        {"OEBPS/p1.xhtml", "a%00.png", ""},
        {"OEBPS/p1.xhtml", "#only-a-fragment", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(epub::ResolveHref(c.base, c.href), c.entry) << c.href;
}

// A missing month or day counts as 1, and a time after "T" is dropped. An impossible day, an
// unpadded field, year zero or a space before the time gives the empty string.
TEST(EpubDate, ReadsAsDayMonthYear) {
    const std::pair<const char*, const char*> cases[] = {
        {"2019-05-03", "3/5/2019"}, {"2020-03-04T10:00:00Z", "4/3/2020"},
        {"2019-05", "1/5/2019"},    {"2019", "1/1/2019"},
        {"2019-02-30", ""},         {"2019-5-3", ""},
        {"May 2019", ""},           {"2019-05-03 10:00", ""},
        {"0000-01-01", ""},         {"", ""},
    };
    for (const auto& [epubDate, bookDate] : cases)
        EXPECT_EQ(epub::BookDate(epubDate), bookDate) << epubDate;
}

// The no-break space (C2 A0) and the ideographic space (E3 80 80) part words too. The literal is
// split before "30" because a hex escape would otherwise swallow those digits.
TEST(EpubWords, PartAtWhiteSpaceKeepingPunctuation) {
    EXPECT_EQ(epub::WordsOf("  Up,\tit\n goes!\xC2\xA0"
                            "Now\xE3\x80\x80then  "),
              (std::vector<std::string>{"Up,", "it", "goes!", "Now", "then"}));
    // A colon would end the word in a book: it becomes the ratio sign.
    EXPECT_EQ(epub::WordsOf("Note: 10:30"),
              (std::vector<std::string>{"Note\xE2\x88\xB6", "10\xE2\x88\xB6"
                                                            "30"}));
    EXPECT_TRUE(epub::WordsOf(" \n\t ").empty());
}

} // namespace
