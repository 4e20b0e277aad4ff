// The draft that Make a Book edits: its defaults, the pages Add Pictures takes and refuses, their
// order, typed captions in the book's form, and a draft started from the open book.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>

#include "book/Book.h"
#include "book/BookFixture.h"
#include "epub/Package.h"
#include "support/BmpFile.h"
#include "view/BookDraft.h"
#include "writer/PictureNames.h"

namespace {

namespace fs = std::filesystem;

// Builds drafts, changes them through their own methods, and compares the fields, the book text
// written from them and the request handed to the writer. Picture tests copy samples into a
// BookFiles folder, so paths and refusals come from real files. A draft holds pages in order, with
// captions kept as typed. The colon-joined form appears only when Request builds what WriteBook
// takes, and FromBook goes the opposite way.
const fs::path kSample = fs::path(TOVALEEN_SOURCE_DIR) / "books" / "sample";

// A BMP whose header claims 100000 x 100000 pixels, more than the reader takes.
std::string HugeBmp() {
    // Starts from a valid one-pixel BMP and changes only its size fields, so the file stays tiny
    // while claiming to be enormous.
    std::string bytes = SolidBmp(1, 1, 0, 0, 0);
    // 100000 is 0x000186A0, stored low byte first as A0 86 01 00. The casts are needed because
    // 0xA0 and 0x86 do not fit a signed char, and braces refuse narrowing.
    const char huge[4] = {static_cast<char>(0xA0), static_cast<char>(0x86), 0x01, 0x00};
    // In a BMP, the width is the four bytes at offset 18 and the height the four at offset 22.
    // Replacing four bytes with four keeps every later offset true.
    bytes.replace(18, 4, huge, 4);
    bytes.replace(22, 4, huge, 4);
    return bytes;
}

// Lists the captions in page order, so one comparison checks which pages are there and how they
// are arranged.
std::vector<std::string> Captions(const CBookDraft& draft) {
    std::vector<std::string> captions;
    for (const DraftPage& page : draft.m_pages)
        captions.push_back(page.caption);
    return captions;
}

TEST(BookDraftTest, ABlankBookNamesTheReaderAndToday) {
    // An empty reader name must give the author "Unknown"; any other name is taken as it is.
    for (const auto& [reader, author] :
         {std::pair{"", "Unknown"}, std::pair{"Room Four", "Room Four"}}) {
        const CBookDraft draft = CBookDraft::Blank(reader);
        EXPECT_EQ(draft.m_author, author);
        EXPECT_EQ(draft.m_title, "");
        EXPECT_TRUE(draft.m_pages.empty());
        // The pattern allows no leading zeros, as in 1/2/2003, but would let 99/99/2003 through.
        // IsBookDate is asked as well because it is the writer's own test of a date.
        EXPECT_TRUE(std::regex_match(draft.m_date, std::regex("[1-9][0-9]?/[1-9][0-9]?/[0-9]{4}")))
            << draft.m_date;
        EXPECT_TRUE(bookwriter::IsBookDate(draft.m_date));
    }
}

TEST(BookDraftTest, AddingTakesTheUsablePicturesAndNamesEveryRefusedOne) {
    BookFiles files;
    fs::copy_file(kSample / "kite.jpg", files.Folder() / "the_red_kite.jpg");
    fs::copy_file(kSample / "sun.png", files.Folder() / "my.cat.png");
    // A BMP under a JPEG's name reads as what it is.
    fs::copy_file(kSample / "house.bmp", files.Folder() / "a house.jpg");
    const std::string fake = files.Write("fake.png", "not a picture");
    const std::string huge = files.Write("huge.bmp", HugeBmp());
    CBookDraft draft = CBookDraft::Blank("");
    // Good and bad pictures alternate, so a refusal in the middle must neither stop the rest nor
    // leave a gap: inputs 0, 2 and 5 become pages 0, 1 and 2, and inputs 1, 3 and 4 are the
    // refusals, in that order.
    const AddedPictures added = draft.AddPictures({(files.Folder() / "the_red_kite.jpg").string(),
                                                   fake, (files.Folder() / "my.cat.png").string(),
                                                   (files.Folder() / "absent.gif").string(), huge,
                                                   (files.Folder() / "a house.jpg").string()});
    EXPECT_EQ(added.first, 0u);
    EXPECT_EQ(added.count, 3u);
    // Captions come from the file names: the extension goes, and underscores and inner dots turn
    // into blanks.
    EXPECT_EQ(Captions(draft), (std::vector<std::string>{"the red kite", "my cat", "a house"}));
    ASSERT_EQ(draft.m_pages.size(), 3u);
    EXPECT_EQ(draft.m_pages[0].picture, (files.Folder() / "the_red_kite.jpg").string());
    EXPECT_EQ(draft.m_pages[0].width, 320);
    EXPECT_EQ(draft.m_pages[0].height, 200);
    ASSERT_EQ(added.refused.size(), 3u);
    // A refusal carries the bare file name, whereas a page keeps the full path.
    EXPECT_EQ(added.refused[0].picture, "fake.png");
    EXPECT_EQ(added.refused[0].why, "it is not a readable picture");
    EXPECT_EQ(added.refused[1].picture, "absent.gif");
    EXPECT_EQ(added.refused[1].why, "no such file");
    EXPECT_EQ(added.refused[2].picture, "huge.bmp");
    EXPECT_EQ(added.refused[2].why, "it is larger than the reader takes");

    // More pictures go at the end.
    const AddedPictures more = draft.AddPictures({(files.Folder() / "my.cat.png").string()});
    // first is the index of the first page added by this call, here 3 because pages 0 to 2 were
    // already there.
    EXPECT_EQ(more.first, 3u);
    EXPECT_EQ(more.count, 1u);
    EXPECT_EQ(draft.m_pages.size(), 4u);
}

// A pipe or a folder under a picture's name is said to be what it is, without being waited on.
TEST(BookDraftTest, AddingSaysWhatIsNoRegularFile) {
    BookFiles files;
    const fs::path pipe = files.Folder() / "pipe.png";
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. The file's kind must therefore be found out before it is opened, or this test
    // would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    fs::create_directory(files.Folder() / "folder.jpg");
    CBookDraft draft = CBookDraft::Blank("");
    const AddedPictures added =
        draft.AddPictures({pipe.string(), (files.Folder() / "folder.jpg").string()});
    EXPECT_EQ(added.count, 0u);
    ASSERT_EQ(added.refused.size(), 2u);
    for (const bookwriter::Refusal& refused : added.refused)
        EXPECT_EQ(refused.why, "not a regular file") << refused.picture;
}

TEST(BookDraftTest, PagesMoveAndGoWithinTheBookOnly) {
    CBookDraft draft;
    for (const char* caption : {"a", "b", "c"})
        draft.m_pages.push_back({caption, caption, 1, 1});
    // The steps run on one draft, each starting from the order the last one left, so rows cannot
    // be rearranged freely. From b a c, moving page 2 up gives b c a, and removing page 1 then
    // leaves b a. A refused step returns false and changes nothing.
    const struct {
        const char* step;
        bool (CBookDraft::*act)(size_t);
        size_t page;
        bool done;
        std::vector<std::string> after;
    } steps[] = {
        {"first up", &CBookDraft::MoveUp, 0, false, {"a", "b", "c"}},
        {"last down", &CBookDraft::MoveDown, 2, false, {"a", "b", "c"}},
        {"past the end", &CBookDraft::MoveDown, 3, false, {"a", "b", "c"}},
        {"first down", &CBookDraft::MoveDown, 0, true, {"b", "a", "c"}},
        {"last up", &CBookDraft::MoveUp, 2, true, {"b", "c", "a"}},
        {"remove past the end", &CBookDraft::Remove, 3, false, {"b", "c", "a"}},
        {"remove the middle", &CBookDraft::Remove, 1, true, {"b", "a"}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ((draft.*step.act)(step.page), step.done) << step.step;
        EXPECT_EQ(Captions(draft), step.after) << step.step;
    }
}

TEST(BookDraftTest, TypedCaptionsPartWordsAtBlanksKeepingColons) {
    // A colon parts words in the stored form, so a typed one is stored as the ratio sign, bytes E2
    // 88 B6. Runs of blanks count as one and those at the ends vanish, but each colon is kept:
    // "a::b" has two signs. The literal is split before "b" because a hex escape would swallow it
    // as another digit.
    const std::pair<const char*, const char*> cases[] = {
        {"the red kite", "the:red:kite"},
        {"  the  red\tkite ", "the:red:kite"},
        {"the:red kite", "the\xE2\x88\xB6red:kite"},
        {"a::b", "a\xE2\x88\xB6\xE2\x88\xB6"
                 "b"},
        {"", ""},
        {" : ", "\xE2\x88\xB6"},
        {"Ёлка 风筝", "Ёлка:风筝"},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(BookCaptionFromTyped(typed), stored) << typed;
}

// A colon, which a book reads as a word's end, stays on its word as the ratio sign whichever
// way the words come in: typed in Make a Book, from a picture's name in make, from an EPUB.
TEST(BookDraftTest, AColonStaysOnItsWordOnEveryWayIntoABook) {
    const std::pair<const char*, const char*> cases[] = {
        {"Hot cocoa: in", "Hot:cocoa\xE2\x88\xB6:in"},
        {"Note: 10:30", "Note\xE2\x88\xB6:10\xE2\x88\xB6"
                        "30"},
        {":", "\xE2\x88\xB6"},
    };
    for (const auto& [text, stored] : cases) {
        EXPECT_EQ(BookCaptionFromTyped(text), stored) << "typed: " << text;
        // The extension is added so that the text is a picture's name, and is dropped again from
        // the words. "Note: 10:30" gives two words, since only the blank parts them, and the
        // colons inside them must survive the joining.
        EXPECT_EQ(bookwriter::BookCaption(bookwriter::CaptionWordsOf(std::string(text) + ".png")),
                  stored)
            << "picture name: " << text;
        EXPECT_EQ(bookwriter::BookCaption(epub::WordsOf(text)), stored) << "EPUB: " << text;
    }
}

TEST(BookDraftTest, FileNamesFromTitles) {
    // A character unfit for a file name becomes one hyphen each, and outer blanks are trimmed.
    // Titles that leave nothing usable, such as blanks or "..", fall back to "Book".
    const std::pair<const char*, const char*> cases[] = {
        {"The Red Kite", "The Red Kite"},
        {"Kites/Birds", "Kites-Birds"},
        {"Who? Me: \"Yes\"", "Who- Me- -Yes-"},
        {"", "Book"},
        {"   ", "Book"},
        {"..", "Book"},
        {" Kite ", "Kite"},
    };
    for (const auto& [title, stem] : cases)
        EXPECT_EQ(BookFileStem(title), stem) << title;
}

// A control character typed or pasted into the title or a caption (a line or paragraph
// separator, NEL, DEL) is a word boundary in the book written.
TEST(BookDraftTest, TypedControlCharactersPartWordsInTheBook) {
    BookFiles files;
    fs::copy_file(kSample / "kite.jpg", files.Folder() / "kite.jpg");
    CBookDraft draft = CBookDraft::Blank("Room Four");
    // E2 80 A8 is the line separator U+2028. It must become one blank, while the DEL at the end
    // must leave no trailing blank.
    draft.m_title = "The\xE2\x80\xA8Red Kite\x7F";
    // Blank filled in today's date; a fixed one is needed because the whole file is compared
    // below.
    draft.m_date = "14/11/2001";
    ASSERT_EQ(draft.AddPictures({(files.Folder() / "kite.jpg").string()}).count, 1u);
    // C2 85 is NEL and E2 80 A9 the paragraph separator. The literal is split because the "c" of
    // cocoa would be read as a hex digit.
    draft.m_pages[0].caption = "Hot\xC2\x85"
                               "cocoa\xE2\x80\xA9in";
    const fs::path out = files.Folder() / "kite.ubk";
    const bookwriter::BookResult result = bookwriter::WriteBook(draft.Request(out.string(), false));
    ASSERT_TRUE(result.written) << result.problem;
    std::ostringstream text;
    text << std::ifstream(out, std::ios::binary).rdbuf();
    EXPECT_EQ(text.str(), "#TITLE The Red Kite\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 1\n"
                          "#PAGE 1\n#IMAGE kite.jpg\n#CAPTION Hot:cocoa:in\n");
}

// The open book's fields and pages, its pictures found beside it, its captions as typed.
TEST(BookDraftTest, StartsFromTheOpenBook) {
    BookFiles files;
    fs::copy_file(kSample / "kite.jpg", files.Folder() / "kite.jpg");
    // Page 2 names a picture that is not in the folder and has an empty caption, to show that
    // neither loses the page.
    const std::string path = files.Write(
        "kite.ubk", "#TITLE The Red Kite\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 2\n"
                    "#PAGE 1\n#IMAGE kite.jpg\n#CAPTION The:red:kite\n"
                    "#PAGE 2\n#IMAGE gone.png\n#CAPTION \n");
    Book book;
    // Declared before the scope that points to it, so it is destroyed after that scope has ended.
    platform::RecordingResponder quiet;
    platform::ScopedModalResponder scope(&quiet);
    ASSERT_EQ(book.Load(CString(path)), 1);
    const CBookDraft draft = CBookDraft::FromBook(book);
    EXPECT_EQ(draft.m_title, "The Red Kite");
    EXPECT_EQ(draft.m_author, "Room Four");
    EXPECT_EQ(draft.m_date, "14/11/2001");
    ASSERT_EQ(draft.m_pages.size(), 2u);
    EXPECT_EQ(draft.m_pages[0].picture, (files.Folder() / "kite.jpg").string());
    EXPECT_EQ(draft.m_pages[0].caption, "The red kite");
    EXPECT_EQ(draft.m_pages[0].width, 320);
    EXPECT_EQ(draft.m_pages[1].picture, (files.Folder() / "gone.png").string());
    EXPECT_EQ(draft.m_pages[1].caption, "");
    EXPECT_EQ(draft.m_pages[1].width, 0) << "a missing picture is kept, without a size";

    // Its request keeps the pages in the book's form.
    const bookwriter::BookRequest request = draft.Request("/x/y.ubk", false);
    EXPECT_TRUE(request.copy);
    ASSERT_EQ(request.pages.size(), 2u);
    EXPECT_EQ(request.pages[0].caption, "The:red:kite");
    EXPECT_EQ(request.pages[1].caption, "");
}

} // namespace
