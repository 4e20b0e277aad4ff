// The name a picture is copied into a book's folder under, by make --copy and by the EPUB
// import alike: one the reader takes the right type from, on one line of the book.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imagekit/ImageKit.h"
#include "writer/PictureNames.h"

namespace {

struct NameCase {
    std::string stem;
    int type;
    std::string name;
};

TEST(WriterPictureNames, CaptionWordsComeFromTheNameWithoutItsExtension) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"the_red_kite.jpg", {"the", "red", "kite"}},
        {"my.cat.png", {"my", "cat"}}, // only the last extension goes
        // A book's separator in a name stays on its word.
        {"pics/a-big kite:2.gif",
         {"a", "big",
          "kite\xE2\x88\xB6"
          "2"}},
        {"__kite__.bmp", {"kite"}},
        {"_.png", {}},
        {"kite", {"kite"}},
    };
    for (const auto& [picture, words] : cases)
        EXPECT_EQ(bookwriter::CaptionWordsOf(picture), words) << picture;
}

TEST(WriterPictureNames, CopyNameKeepsTheReaderToOneTypeAndTheBookToOneLine) {
    const NameCase cases[] = {
        {"the_red_kite", IMAGETYPE_JPEG, "the_red_kite.jpg"},
        {"my.sun", IMAGETYPE_PNG, "my_sun.png"}, // the first dot gives the type
        {".hidden", IMAGETYPE_GIF, "_hidden.gif"},
        {"two\nlines\r", IMAGETYPE_BMP, "twolines.bmp"}, // a line break would end #IMAGE
        {std::string("nul\0in", 6), IMAGETYPE_PNG, "nulin.png"},
        {"", IMAGETYPE_PNG, "picture.png"},
        {"\n", IMAGETYPE_JPEG, "picture.jpg"},
        {"drache é", IMAGETYPE_PNG, "drache é.png"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(bookwriter::CopyName(c.stem, c.type, [](const std::string&) { return true; }),
                  c.name)
            << c.stem;
}

TEST(WriterPictureNames, CopyNameNumbersUntilANameIsUsable) {
    const std::set<std::string> taken = {"kite.jpg", "kite_2.jpg", "kite_4.jpg"};
    std::set<std::string> asked;
    const std::string name =
        bookwriter::CopyName("kite", IMAGETYPE_JPEG, [&](const std::string& candidate) {
            asked.insert(candidate);
            return !taken.count(candidate);
        });
    EXPECT_EQ(name, "kite_3.jpg");
    EXPECT_EQ(asked, (std::set<std::string>{"kite.jpg", "kite_2.jpg", "kite_3.jpg"}));
}

} // namespace
