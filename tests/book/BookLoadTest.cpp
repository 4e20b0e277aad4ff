/*
 * Writes small book files as text, loads them with Book::Load, and compares the returned result,
 * the message texts in order and the fields left in the Book. Header and Block assemble the text,
 * Load runs the loader while a responder records its message boxes, and Words turns a loaded
 * caption into something gtest can compare. The tests go from one good book through a table of
 * broken ones to the parsing of values and dates, loads over an earlier book, and the limits on
 * line length and caption words.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "book/Book.h"
#include "book/BookFixture.h"
#include "page/PageDrawing.h"

namespace {

// Four header lines, then three lines for each page, with the caption's words divided by colons.
// The final newline matters: the NoFinalLineEnd row drops the last byte to get a file whose last
// line has no end.
const char* const kWorkedExample = "#TITLE The Red Kite\n"
                                   "#AUTHOR Room Four\n"
                                   "#REVDATE 14/11/2001\n"
                                   "#PAGES 2\n"
                                   "#PAGE 1\n"
                                   "#IMAGE kite.jpg\n"
                                   "#CAPTION The:red:kite\n"
                                   "#PAGE 2\n"
                                   "#IMAGE sky.bmp\n"
                                   "#CAPTION Up:it:goes\n";

// The count and the date go into the text unchecked, so a test can promise 100000 pages and give
// one, or pass a date that does not parse.
std::string Header(int pages, const char* date = "14/11/2001") {
    return "#TITLE T\n#AUTHOR A\n#REVDATE " + std::string(date) + "\n#PAGES " +
           std::to_string(pages) + "\n";
}

// The number is just what the #PAGE line says; it need not match the block's place in the file,
// and some tests depend on the two differing.
std::string Block(int page, const std::string& image, const std::string& caption) {
    return "#PAGE " + std::to_string(page) + "\n#IMAGE " + image + "\n#CAPTION " + caption + "\n";
}

// Goes by the size of the word array, not by m_nWords, and copies into std::string so that gtest
// can compare and print the lists.
std::vector<std::string> Words(const CBookPage& page) {
    std::vector<std::string> words;
    for (int i = 0; i < page.m_caption.m_words.GetSize(); ++i)
        words.push_back(page.m_caption.m_words[i].str());
    return words;
}

// The messages stand in the order they were shown, which is part of what the tests compare.
struct LoadOutcome {
    int result;
    std::vector<std::string> messages;
};

// The responder lives for one call, so a second load into the same book reports its own messages
// and none from the first. The texts are taken before scope and responder are destroyed. The
// caller owns the book, which lets a test load twice into it.
LoadOutcome Load(Book& book, const std::string& path) {
    platform::RecordingResponder responder;
    platform::ScopedModalResponder scope(&responder);
    const int result = book.Load(CString(path));
    return {result, Texts(responder)};
}

using Messages = std::vector<std::string>;

} // namespace

// The date is read day first: 14/11/2001 gives day 14, month 11. Page 1 of the file is m_Pages[0].
// The two ASSERT lines on the count stop the test before it would index pages that are not there.
TEST(BookLoad, WorkedExample) {
    BookFiles files;
    Book book;
    const auto outcome = Load(book, files.Write("kite.ubk", kWorkedExample));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_FALSE(book.m_bNoBook);
    EXPECT_EQ(book.m_strTitle, "The Red Kite");
    EXPECT_EQ(book.m_strAuthor, "Room Four");
    EXPECT_EQ(book.m_dtRevDate.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(book.m_dtRevDate.GetYear(), 2001);
    EXPECT_EQ(book.m_dtRevDate.GetMonth(), 11);
    EXPECT_EQ(book.m_dtRevDate.GetDay(), 14);
    ASSERT_EQ(book.m_nPages, 2);
    ASSERT_EQ(book.m_Pages.size(), 2u);
    EXPECT_EQ(book.m_Pages[0].m_strImageFile, "kite.jpg");
    EXPECT_EQ(Words(book.m_Pages[0]), (std::vector<std::string>{"The", "red", "kite"}));
    EXPECT_EQ(book.m_Pages[1].m_strImageFile, "sky.bmp");
    EXPECT_EQ(Words(book.m_Pages[1]), (std::vector<std::string>{"Up", "it", "goes"}));
}

// Each row: the file's bytes, the loader's result and every message in order.
struct LoadCase {
    const char* name;
    std::string bytes;
    int result;
    Messages messages;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LoadCase.
// Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class BookLoadTable : public ::testing::TestWithParam<LoadCase> {};

// The last two checks hold for failing rows too: m_bNoBook is the opposite of the result, and the
// page array is as long as m_nPages whether or not the load succeeded.
TEST_P(BookLoadTable, ResultAndMessages) {
    const LoadCase& c = GetParam();
    BookFiles files;
    Book book;
    const auto outcome = Load(book, files.Write("case.ubk", c.bytes));
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.messages, c.messages);
    EXPECT_EQ(book.m_bNoBook, c.result ? FALSE : TRUE);
    EXPECT_EQ(static_cast<int>(book.m_Pages.size()), book.m_nPages);
}

// The worked example with a carriage return put before each newline: "#PAGES 2\n" becomes "#PAGES
// 2\r\n". The CrLf row expects the same clean load as with plain newlines.
const std::string kCrLfExample = [] {
    std::string text;
    for (char ch : std::string(kWorkedExample)) {
        if (ch == '\n')
            text += '\r';
        text += ch;
    }
    return text;
}();

// The error number tells which line was not found or not accepted: 1 title, 2 author, 3 date, 4
// page count, 5 #PAGE, 6 #IMAGE, 7 #CAPTION. The last error met is the one reported. In
// PageMissingInBlockOne the first block uses up "#IMAGE a" while looking for #PAGE, so the second
// starts at "#CAPTION x" and fails as well: two page messages, then number 5. In
// LaterErrorReplacesEarlier the bad date does not stop the reading, and the caption's 7 takes the
// place of its 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookLoadTable,
    ::testing::Values(
        LoadCase{"CrLf", kCrLfExample, 1, {}},
        LoadCase{
            "NoFinalLineEnd", std::string(kWorkedExample, std::strlen(kWorkedExample) - 1), 1, {}},
        LoadCase{"Empty", "", 0, {"Can't open book. Error Number 1"}},
        LoadCase{"LowerCaseTag", "#title T\n", 0, {"Can't open book. Error Number 1"}},
        LoadCase{"NoAuthor", "#TITLE T\n#AUTOR A\n", 0, {"Can't open book. Error Number 2"}},
        LoadCase{"NoRevDateTag",
                 "#TITLE T\n#AUTHOR A\nREVDATE 1/1/2001\n",
                 0,
                 {"Can't open book. Error Number 3"}},
        LoadCase{"DateWithHyphens",
                 Header(1, "14-11-2001") + Block(1, "a.png", "x"),
                 0,
                 {"Can't open book. Error Number 3"}},
        LoadCase{"DateWithOneSlash", Header(0, "14/11"), 0, {"Can't open book. Error Number 3"}},
        LoadCase{"February31stLoads", Header(0, "31/2/2001"), 1, {}},
        LoadCase{"NoPagesTag",
                 "#TITLE T\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGE 1\n",
                 0,
                 {"Can't open book. Error Number 4"}},
        LoadCase{"NegativeCount", Header(-1), 0, {"Can't open book. Error Number 4"}},
        LoadCase{"CountBeyondTheLimit", Header(1000001), 0, {"Can't open book. Error Number 4"}},
        LoadCase{"ZeroPages", Header(0), 1, {}},
        LoadCase{"ThreeCountedTwoGiven",
                 Header(3) + Block(1, "a", "x") + Block(2, "b", "y"),
                 0,
                 {"Error on page 3", "Can't open book. Error Number 5"}},
        LoadCase{"OneCountedTwoGiven", Header(1) + Block(1, "a", "x") + "garbage\n", 1, {}},
        LoadCase{"ImageMissingInBlockOne",
                 Header(2) + "#PAGE 1\n#CAPTION x\n" + Block(2, "b", "y"),
                 0,
                 {"Error on page 1", "Can't open book. Error Number 6"}},
        LoadCase{"PageMissingInBlockOne",
                 Header(2) + "#IMAGE a\n#CAPTION x\n" + Block(2, "b", "y"),
                 0,
                 {"Error on page 1", "Error on page 2", "Can't open book. Error Number 5"}},
        LoadCase{"CaptionMissing",
                 Header(1) + "#PAGE 1\n#IMAGE a\nx\n",
                 0,
                 {"Error on page 1", "Can't open book. Error Number 7"}},
        LoadCase{"LaterErrorReplacesEarlier",
                 Header(2, "1-1-2001") + "#PAGE 1\n#IMAGE a\nno caption\n" + Block(2, "b", "y"),
                 0,
                 {"Error on page 1", "Can't open book. Error Number 7"}},
        // Reading past the end stops at the first block that finds no #PAGE line, instead of
        // one message box for every block still counted.
        LoadCase{"HugeCountOneBlock",
                 Header(100000) + Block(1, "a", "x"),
                 0,
                 {"Error on page 2", "Can't open book. Error Number 5"}},
        LoadCase{"EndOfFileInsideABlock",
                 Header(3) + Block(1, "a", "x") + "#PAGE 2\n",
                 0,
                 {"Error on page 2", "Error on page 3", "Can't open book. Error Number 5"}},
        // A #PAGE number naming no page stores its image nowhere; the block still completes.
        LoadCase{"PageNumberOutOfRange", Header(1) + Block(7, "a", "x"), 1, {}},
        LoadCase{"PageNumberWithoutDigits", Header(1) + "#PAGE x\n#IMAGE a\n#CAPTION c\n", 1, {}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A tag is found even with other bytes before it, here a byte order mark and "xx". The value
// starts one character after the tag, whatever that character is: "#IMAGE_pics/cat.png " loses the
// underscore and keeps its trailing space.
TEST(BookLoad, TagValuesAreTakenAfterOneSkippedCharacter) {
    BookFiles files;
    Book book;
    // A hex escape takes in each hex digit that follows it, so the character after \xBF must not
    // be one; the "#" ends it.
    const std::string bytes = "\xEF\xBB\xBF#TITLE  Two spaces  \n"
                              "xx#AUTHOR\n"
                              "#REVDATE 14/11/2001/7\n"
                              "#PAGES 1\n"
                              "#PAGE 1\n"
                              "#IMAGE_pics/cat.png \n"
                              "#CAPTION";
    EXPECT_EQ(Load(book, files.Write("values.ubk", bytes)).result, 1);
    EXPECT_EQ(book.m_strTitle, " Two spaces  ");
    EXPECT_EQ(book.m_strAuthor, "");
    EXPECT_EQ(book.m_dtRevDate.GetYear(), 2001); // "2001/7": the conversion stops at the "/"
    EXPECT_EQ(book.m_Pages[0].m_strImageFile, "pics/cat.png ");
    // A caption with no text still gives one word, an empty one, not an empty list.
    EXPECT_EQ(Words(book.m_Pages[0]), std::vector<std::string>{""});
}

// A date with its two slashes loads with result 1 even when no such day exists; the fault shows
// only in the status of m_dtRevDate. Read day first, 11/14/2001 asks for month 14 and is invalid,
// while " 7/ 3/ 1999" is 7 March in spite of its spaces. Header(0, ...) leaves no page blocks that
// could affect the result.
TEST(BookLoad, DatesAreStoredWithoutError) {
    BookFiles files;
    struct Case {
        const char* date;
        bool valid;
        int year, month, day;
    };
    const Case cases[] = {{"11/14/2001", false, 0, 0, 0},
                          {"31/2/2001", false, 0, 0, 0},
                          {" 7/ 3/ 1999", true, 1999, 3, 7},
                          {"1/1/0", false, 0, 0, 0}};
    for (const Case& c : cases) {
        Book book;
        EXPECT_EQ(Load(book, files.Write("d.ubk", Header(0, c.date))).result, 1) << c.date;
        EXPECT_EQ(book.m_dtRevDate.GetStatus() == COleDateTime::valid, c.valid) << c.date;
        // The zeros in the invalid rows are fillers, so the parts are compared for valid dates
        // alone.
        if (c.valid) {
            EXPECT_EQ(book.m_dtRevDate.GetYear(), c.year);
            EXPECT_EQ(book.m_dtRevDate.GetMonth(), c.month);
            EXPECT_EQ(book.m_dtRevDate.GetDay(), c.day);
        }
    }
}

TEST(BookLoad, ImageAndCaptionFollowTheirOwnRules) {
    BookFiles files;
    Book book;
    // Blocks numbered 2, then 1: images go by #PAGE, captions by position.
    const std::string bytes =
        Header(2) + Block(2, "two.png", "first") + Block(1, "one.png", "second");
    EXPECT_EQ(Load(book, files.Write("swap.ubk", bytes)).result, 1);
    // The first block says #PAGE 2, so its image goes to m_Pages[1], but its caption "first" goes
    // to m_Pages[0] because the block comes first.
    EXPECT_EQ(book.m_Pages[1].m_strImageFile, "two.png");
    EXPECT_EQ(Words(book.m_Pages[0]), std::vector<std::string>{"first"});
    EXPECT_EQ(book.m_Pages[0].m_strImageFile, "one.png");
    EXPECT_EQ(Words(book.m_Pages[1]), std::vector<std::string>{"second"});
}

// Block 1 fails at its caption, after its image name was stored, and that name stays. Block 2
// fails at its image and stores nothing. The page array keeps its two entries after the failure,
// so both can still be examined.
TEST(BookLoad, FailedBlocksStoreOnlyWhatTheyRead) {
    BookFiles files;
    Book book;
    const std::string bytes =
        Header(2) + "#PAGE 1\n#IMAGE kept.png\nnot a caption\n" + "#PAGE 2\nnot an image\n";
    EXPECT_EQ(Load(book, files.Write("partial.ubk", bytes)).result, 0);
    ASSERT_EQ(book.m_nPages, 2);
    EXPECT_EQ(book.m_Pages[0].m_strImageFile, "kept.png");
    EXPECT_EQ(book.m_Pages[0].m_caption.m_nWords, 0);
    EXPECT_TRUE(book.m_Pages[1].m_strImageFile.IsEmpty());
}

// The header fields are replaced one by one as their lines are read, so a load that breaks off
// leaves a mixture: in "error2" the title is new while the author is still not. A file that cannot
// be opened does not even change the path. In each case m_bNoBook ends up true, whatever older
// values remain.
TEST(BookLoad, WhatAFailedLoadLeavesOfThePreviousBook) {
    BookFiles files;
    const std::string good = files.Write("good.ubk", kWorkedExample);
    struct Case {
        const char* name;
        std::string bytes; // empty name of file: does not exist
        // True where the field must hold the second file's value after the failed load.
        bool pathNew, titleNew, authorNew, pagesNew;
    };
    const Case cases[] = {
        {"missing", "", false, false, false, false},
        {"error1", "nothing\n", true, false, false, false},
        {"error2", "#TITLE New\n-\n", true, true, false, false},
        {"error3", "#TITLE New\n#AUTHOR New\n-\n", true, true, true, false},
        {"error4", "#TITLE New\n#AUTHOR New\n#REVDATE 1/1/2000\n-\n", true, true, true, false},
        {"error5", "#TITLE New\n#AUTHOR New\n#REVDATE 1/1/2000\n#PAGES 1\n-\n", true, true, true,
         true},
    };
    for (const Case& c : cases) {
        // A new book for each case, loaded with the good file first, so that no case sees what
        // another left behind.
        Book book;
        ASSERT_EQ(Load(book, good).result, 1);
        const std::string path = c.bytes.empty()
                                     ? (files.Folder() / "absent.ubk").string()
                                     : files.Write(std::string(c.name) + ".ubk", c.bytes);
        const auto outcome = Load(book, path);
        EXPECT_EQ(outcome.result, 0) << c.name;
        EXPECT_TRUE(book.m_bNoBook) << c.name;
        EXPECT_EQ(book.m_strPath == CString(path), c.pathNew) << c.name;
        EXPECT_EQ(book.m_strTitle == "New", c.titleNew) << c.name;
        EXPECT_EQ(book.m_strAuthor == "New", c.authorNew) << c.name;
        // The good book has 2 pages and the "error5" file counts 1, so the number tells which file
        // it came from.
        EXPECT_EQ(book.m_nPages == 1, c.pagesNew) << c.name;
        EXPECT_EQ(static_cast<int>(book.m_Pages.size()), book.m_nPages) << c.name;
        if (c.bytes.empty()) {
            EXPECT_EQ(outcome.messages, Messages{"Can't open book"});
        }
    }
}

// Going from two pages to one, with a bitmap hung on the first page, shows that m_Pages[0] does
// not carry its old picture into the next book.
TEST(BookLoad, ASecondBookReplacesThePagesOfTheFirst) {
    BookFiles files;
    Book book;
    ASSERT_EQ(Load(book, files.Write("one.ubk", kWorkedExample)).result, 1);
    DrawingOf(book.m_Pages[0]).m_pBitmap = new CBitmap; // released with its page
    ASSERT_EQ(Load(book, files.Write("two.ubk", Header(1) + Block(1, "n.gif", "new"))).result, 1);
    EXPECT_EQ(book.m_strTitle, "T");
    ASSERT_EQ(book.m_Pages.size(), 1u);
    EXPECT_EQ(DrawingOf(book.m_Pages[0]).m_pBitmap, nullptr);
    EXPECT_EQ(book.m_Pages[0].m_strImageFile, "n.gif");
}

// The next book's pages keep nothing of the previous book's: no picture, highlight, words or
// picture name that the next book does not give them, whether it has fewer pages or more.
TEST(BookLoad, PagesOfTheNextBookKeepNothingOfThePrevious) {
    struct Case {
        const char* name;
        int previousPages, nextPages;
    };
    const std::vector<std::string> lastWords{"last", "one"}, otherWords{"new"};
    // The three cases make the page array shrink, stay as long and grow, since entries carried
    // over from the old book could survive differently in each.
    for (const Case& c : {Case{"fewer", 3, 2}, Case{"as many", 3, 3}, Case{"more", 2, 3}}) {
        BookFiles files;
        Book book;
        std::string previous = Header(c.previousPages);
        for (int page = 1; page <= c.previousPages; ++page)
            previous += Block(page, "a-picture-with-a-long-name.png", "the:words:of:the:old:book");
        ASSERT_EQ(Load(book, files.Write("previous.ubk", previous)).result, 1) << c.name;
        // Loading does not fill these fields here, so the test sets them by hand, to values unlike
        // the nullptr, 0 and -1 expected after the next load.
        for (CBookPage& page : book.m_Pages) {
            DrawingOf(page).m_pBitmap = new CBitmap;
            DrawingOf(page).m_pFittedBitmap = std::make_unique<CBitmap>();
            page.m_caption.m_nHighlight = 4;
            DrawingOf(page).m_nLastShown = 7;
        }
        // The last block names page 1, so that no #IMAGE line names the last page.
        std::string next = Header(c.nextPages);
        for (int page = 1; page < c.nextPages; ++page)
            next += Block(page, "new.gif", "new");
        // With three pages the blocks are numbered 1, 2, 1. Captions go by position, so "last:one"
        // reaches m_Pages[2], but the image name goes to m_Pages[0] again. The last page must then
        // have an empty name; the old long one would show here if it were kept.
        next += Block(1, "new.gif", "last:one");
        ASSERT_EQ(Load(book, files.Write("next.ubk", next)).result, 1) << c.name;

        ASSERT_EQ(book.m_Pages.size(), static_cast<size_t>(c.nextPages)) << c.name;
        for (int i = 0; i < c.nextPages; ++i) {
            const CBookPage& page = book.m_Pages[static_cast<size_t>(i)];
            const bool last = i == c.nextPages - 1;
            EXPECT_EQ(DrawingOf(page).m_pBitmap, nullptr) << c.name << " page " << i + 1;
            EXPECT_EQ(DrawingOf(page).m_pFittedBitmap, nullptr) << c.name << " page " << i + 1;
            EXPECT_EQ(DrawingOf(page).m_nLastShown, 0u) << c.name << " page " << i + 1;
            EXPECT_EQ(page.m_caption.m_nHighlight, -1) << c.name << " page " << i + 1;
            EXPECT_EQ(page.m_strImageFile, last ? "" : "new.gif") << c.name << " page " << i + 1;
            EXPECT_EQ(Words(page), last ? lastWords : otherWords) << c.name << " page " << i + 1;
        }
    }
}

TEST(BookLoad, LinesUpToOneMebibyteAreRead) {
    // The limit counts the tag but not the line end, whether LF or CR LF. "#TITLE " has 7
    // characters, so 1,048,569 x's make the longest title line that is read, and one more makes it
    // fail.
    constexpr size_t kLongest = 1024 * 1024;
    const std::string titleTag = "#TITLE ", captionTag = "#CAPTION ";
    const std::string rest = "#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES 0\n";
    // A line that is too long gives the same messages as a line without its tag: number 1 for the
    // title, number 7 for the caption.
    const Messages tooLongTitle{"Can't open book. Error Number 1"};
    const Messages tooLongCaption{"Error on page 1", "Can't open book. Error Number 7"};
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        Messages messages;
    };
    const Case cases[] = {
        {"longest line",
         titleTag + std::string(kLongest - titleTag.size(), 'x') + "\n" + rest,
         1,
         {}},
        {"longest line, CR LF",
         titleTag + std::string(kLongest - titleTag.size(), 'x') + "\r\n" + rest,
         1,
         {}},
        {"one byte more", titleTag + std::string(kLongest + 1 - titleTag.size(), 'x') + "\n" + rest,
         0, tooLongTitle},
        {"longest last line",
         Header(1) + "#PAGE 1\n#IMAGE a\n" + captionTag +
             std::string(kLongest - captionTag.size(), 'x'),
         1,
         {}},
        {"last line one byte more",
         Header(1) + "#PAGE 1\n#IMAGE a\n" + captionTag +
             std::string(kLongest + 1 - captionTag.size(), 'x'),
         0, tooLongCaption},
    };
    BookFiles files;
    for (const Case& c : cases) {
        Book book;
        const auto outcome = Load(book, files.Write("long.ubk", c.bytes));
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.messages, c.messages) << c.name;
    }
}

// A book's captions hold at most ten million words together; the caption that would pass that
// ends the load as a line too long to read does.
TEST(BookLoad, CaptionWordsAreBoundedPerBook) {
    constexpr size_t kWordsPerCaption = 1000000; // a caption line of 1,000,000 words fits 1 MiB
    // One colon fewer than the words wanted: 999,999 separators divide 1,000,000 empty words.
    const std::string caption(kWordsPerCaption - 1, ':');
    // Ten million words at a million each make 10 pages, which lands exactly on the limit; the
    // eleventh caption passes it. Keep the limit a multiple of kWordsPerCaption, or the first case
    // no longer tests the exact edge.
    const int fullPages = static_cast<int>(Book::kMaxCaptionWords / kWordsPerCaption);
    BookFiles files;
    for (const int pages : {fullPages, fullPages + 1}) {
        SCOPED_TRACE(pages);
        std::string text = Header(pages);
        for (int page = 1; page <= pages; ++page)
            text += Block(page, "a.png", caption);
        Book book;
        const auto outcome = Load(book, files.Write("words.ubk", text));
        if (pages == fullPages) {
            EXPECT_EQ(outcome.result, 1);
            EXPECT_EQ(outcome.messages, Messages{});
        } else {
            EXPECT_EQ(outcome.result, 0);
            EXPECT_EQ(outcome.messages, (Messages{"Error on page " + std::to_string(pages),
                                                  "Can't open book. Error Number 7"}));
            // The caption that breaks the limit is left with no words at all, not cut to what
            // would still fit, while the first page keeps its full million.
            EXPECT_EQ(book.m_Pages.back().m_caption.m_nWords, 0);
        }
        EXPECT_EQ(book.m_Pages.front().m_caption.m_nWords, static_cast<int>(kWordsPerCaption));
    }
}
