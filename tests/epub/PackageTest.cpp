// How an EPUB's names and dates are read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "epub/EpubFixture.h"
#include "epub/Import.h"
#include "epub/Package.h"
#include "epub/Pictures.h"
#include "imagekit/ImageKit.h"
#include "page/BookLimits.h"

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

namespace {

std::string Sample(const char* name) {
    std::ifstream in(std::filesystem::path(TOVALEEN_SOURCE_DIR) / "books/sample" / name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture is judged by its header alone: its size, or why it gives none the reader takes.
TEST(EpubPictureHeader, GivesTheSizeWithoutDecoding) {
    const std::string jpeg = Sample("kite.jpg");
    const std::string png = Sample("sun.png");
    std::string bmpTopDown = Sample("house.bmp");
    bmpTopDown.replace(22, 4, std::string("\x38\xFF\xFF\xFF", 4)); // height -200
    std::string pngHuge = png;
    pngHuge.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8)); // 65536 x 65536
    std::string gifEmpty = Sample("boat.gif");
    gifEmpty.replace(6, 2, std::string("\0\0", 2));
    struct Case {
        const char* name;
        std::string bytes;
        int type;
        int width; // 0: refused
        int height;
    };
    const Case cases[] = {
        {"jpeg", jpeg, IMAGETYPE_JPEG, 320, 200},
        {"png", png, IMAGETYPE_PNG, 320, 200},
        {"gif", Sample("boat.gif"), IMAGETYPE_GIF, 320, 200},
        {"bmp", Sample("house.bmp"), IMAGETYPE_BMP, 320, 200},
        {"bmp top-down", bmpTopDown, IMAGETYPE_BMP, 320, 200},
        {"jpeg cut before its frame", jpeg.substr(0, 20), IMAGETYPE_JPEG, 0, 0},
        {"jpeg with a zero segment length", std::string("\xFF\xD8\xFF\xE0\x00\x00", 6),
         IMAGETYPE_JPEG, 0, 0},
        {"png cut short", png.substr(0, 20), IMAGETYPE_PNG, 0, 0},
        {"png larger than the kit takes", pngHuge, IMAGETYPE_PNG, 0, 0},
        {"gif of no pixels", gifEmpty, IMAGETYPE_GIF, 0, 0},
    };
    for (const Case& c : cases) {
        const platform::Result<epub::PictureSize> size = epub::HeaderSize(c.bytes, c.type);
        EXPECT_EQ(size.ok(), c.width > 0) << c.name;
        if (size.ok()) {
            EXPECT_EQ(size.value().width, c.width) << c.name;
            EXPECT_EQ(size.value().height, c.height) << c.name;
        }
    }
}

// Where no layout says what a screen holds, a page of more than a loader's line of words still
// goes on to further pages, every word kept in order.
TEST(EpubPages, ALineOfWordsPastTheLoadersBoundGoesOnToMorePages) {
    const std::vector<std::string> words(400000, "ab"); // 1.2 MB as a caption
    const auto pages = epub::PagesOfWords(words, false, {});
    ASSERT_GT(pages.size(), 2u);
    size_t kept = 0;
    for (const auto& page : pages) {
        EXPECT_LE(page.size() * 3, kBookMostLineBytes / 2 + 1);
        kept += page.size();
    }
    EXPECT_EQ(kept, words.size());
}

// An SVG's drawing is given up when the import stops, set before it begins or as it runs,
// and says so: the stop is no drawing that took too long.
TEST(EpubSvgDrawing, IsGivenUpWhenTheImportStops) {
    using namespace std::chrono_literals;
    const std::string slow = epubfixture::SlowSvg("#c00");
    epub::SvgDrawingBudget budget;
    for (const bool early : {true, false}) {
        std::atomic<bool> stop{early};
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(200ms);
            stop = true;
        });
        const auto drawn = epub::AsBookPicture(slow, "image/svg+xml", &budget, &stop);
        stopper.join();
        ASSERT_FALSE(drawn.ok());
        EXPECT_EQ(drawn.reason(), "could not be converted to PNG: the SVG's drawing was stopped");
    }
}

} // namespace
