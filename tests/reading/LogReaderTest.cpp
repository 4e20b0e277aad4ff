/*
 * Feeds small reading logs to ParseLog and compares what it finds with expected rows. Two helpers
 * flatten the readings and the problems into strings, so a whole outcome is compared in one check
 * and a mismatch prints in full. The table covers how lines combine: a start and a user line apply
 * to the books after them, and free text becomes the comment of the reading time that follows. A
 * second test checks the limit on free text that is still waiting.
 */
#include <gtest/gtest.h>

#include "reading/LogReader.h"

using readinglog::ParseLog;

namespace {

// A reading as "reader|book|opened at|seconds|comment|program start|line"; "-" for a reading
// time or comment that the log does not hold.
std::vector<std::string> Readings(const readinglog::LogContents& contents) {
    // An empty comment leaves nothing between its bars, while an absent one prints a dash, so
    // |3903|| and |604|-| stay distinct.
    std::vector<std::string> rows;
    for (const auto& r : contents.readings)
        rows.push_back(r.reader + "|" + r.bookPath + "|" + r.openedAt + "|" +
                       (r.secondsOpen ? std::to_string(*r.secondsOpen) : "-") + "|" +
                       r.comment.value_or("-") + "|" + r.programStart + "|" +
                       std::to_string(r.line));
    return rows;
}

std::vector<std::string> Problems(const readinglog::LogContents& contents) {
    std::vector<std::string> rows;
    for (const auto& p : contents.problems)
        rows.push_back(std::to_string(p.line) + ":" + p.text);
    return rows;
}

// These are macros because adjacent string literals join at compile time, which lets a case paste
// them into its log; a constant could not be used that way.
#define START_1507 "Program started at 03:07:09PM Tuesday  November 13  2001\n"
#define KITE_1509 "File: /books/kite.ubk opened at 03:09:41PM Tuesday  November 13  2001\n"
#define EXIT_1552                                                                                  \
    "Program active for 0:44:58\nProgram exited at 03:52:07PM Tuesday  November 13  2001\n"
// The start and opening times above as the parser returns them: 03:07:09PM becomes 15:07:09.
#define T1507 "2001-11-13T15:07:09"
#define T1509 "2001-11-13T15:09:41"

} // namespace

TEST(ParseLog, Fragments) {
    // Durations are turned into seconds: 0:42:26 is 42 * 60 + 26 = 2546. In -1:59:59 just the
    // hours are negative, so it is -3600 + 3599 = -1. 596523:14:07 is 2147483647, the largest
    // 32-bit int. 0:61:00 has too many minutes, so it is no reading time and counts as free text.
    const struct {
        const char* name;
        const char* log;
        // The last field is the line of the reading time, or of the File line when the log has no
        // reading time for the book: in the killed run the first book has 3, its File line.
        std::vector<std::string> readings;
        std::vector<std::string> problems;
    } cases[] = {
        {"worked example",
         START_1507 "User:Zov\n" KITE_1509 "Lovely pictures\nBook opened for 0:42:26\n" EXIT_1552,
         {"Zov|/books/kite.ubk|" T1509 "|2546|Lovely pictures|" T1507 "|5"},
         {}},
        {"multi-line comment, CR LF inside it, joined with blanks",
         START_1507 "User:Zov\n" KITE_1509 "first\r\nsecond\n\nthird\nBook opened for 0:00:03\n",
         {"Zov|/books/kite.ubk|" T1509 "|3|first second  third|" T1507 "|8"},
         {}},
        {"cancelled feedback has no comment, an emptied one is empty",
         START_1507 "User:\n" KITE_1509 "Book opened for 0:10:04\n\nBook opened for 1:05:03\n",
         {"|/books/kite.ubk|" T1509 "|604|-|" T1507 "|4",
          "|/books/kite.ubk|" T1509 "|3903||" T1507 "|6"},
         {}},
        {"two runs in one file",
         START_1507
         "User:Zov\n" KITE_1509 "Book opened for 0:42:26\n" EXIT_1552
         "Program started at 09:00:00AM Wednesday  November 14  2001\nUser:Ann\n"
         "File: /books/owl.ubk opened at 09:01:00AM Wednesday  November 14  2001\n"
         "Nice\nBook opened for 0:01:00\n"
         "Program active for 0:02:00\nProgram exited at 09:02:00AM Wednesday  November 14  2001\n",
         {"Zov|/books/kite.ubk|" T1509 "|2546|-|" T1507 "|4",
          "Ann|/books/owl.ubk|2001-11-14T09:01:00|60|Nice|2001-11-14T09:00:00|11"},
         {}},
        {"a log in the book's folder, its run started elsewhere",
         KITE_1509 "Book opened for -1:59:59\n" EXIT_1552,
         {"|/books/kite.ubk|" T1509 "|-1|-||2"},
         {}},
        {"killed with a book open, then started again",
         START_1507
         "User:Zov\n" KITE_1509 "Program started at 04:00:00PM Tuesday  November 13  2001\n"
         "User:Zov\nFile: /books/owl.ubk opened at 04:00:05PM Tuesday  November 13  2001\n",
         {"Zov|/books/kite.ubk|" T1509 "|-|-|" T1507 "|3",
          "Zov|/books/owl.ubk|2001-11-13T16:00:05|-|-|2001-11-13T16:00:00|6"},
         {}},
        {"free text away from a reading time, and entries that don't parse",
         "stray\n" START_1507 "User:Zov\nUser:again\n" KITE_1509
         "Program started at yesterday\nBook opened for my son\nBook opened for 0:61:00\n"
         "Book opened for 0:01:00\n" EXIT_1552 "after the end\n",
         {"Zov|/books/kite.ubk|" T1509 "|60|Program started at yesterday Book opened for my son "
          "Book opened for 0:61:00|" T1507 "|9"},
         {"1:stray", "4:User:again", "12:after the end"}},
        {"a reading time with no book, a stamp with the wrong weekday",
         START_1507
         "User:Zov\nBook opened for 0:01:00\n"
         "File: /b.ubk opened at 03:09:41PM Monday  November 13  2001\nBook opened for 0:01:00\n",
         {},
         {"3:Book opened for 0:01:00",
          "4:File: /b.ubk opened at 03:09:41PM Monday  November 13  2001",
          "5:Book opened for 0:01:00"}},
        {"a path holding the words, CR LF line ends, a last line without one",
         "File: /a opened at b.ubk opened at 12:00:00AM Saturday  January 01  2000\r\n"
         "Book opened for 0:00:01\r\nProgram active for 0:00:02",
         {"|/a opened at b.ubk|2000-01-01T00:00:00|1|-||2"},
         {}},
        {"hours and the year at their edges",
         "File: /a.ubk opened at 12:59:59PM Friday  December 31  9999\nBook opened for "
         "596523:14:07\n"
         "File: /b.ubk opened at 13:00:00PM Friday  December 31  9999\n",
         {"|/a.ubk|9999-12-31T12:59:59|2147483647|-||2"},
         {"3:File: /b.ubk opened at 13:00:00PM Friday  December 31  9999"}},
        {"empty", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto contents = ParseLog(c.log);
        EXPECT_EQ(Readings(contents), c.readings);
        EXPECT_EQ(Problems(contents), c.problems);
    }
}

// Free text waits to become a comment, but no longer than any comment could be: past 1 MiB of
// it, the oldest lines are let go as lines that fit no entry, so a log of nothing but free
// text takes no more memory than that.
TEST(ParseLog, FreeTextLongerThanAnyCommentIsLetGoFromItsStart) {
    const std::string line(1000, 'x');
    std::string log = KITE_1509;
    constexpr int kLines = 1100; // a little more than 1 MiB with their line ends
    for (int i = 0; i < kLines; ++i)
        log += line + "\n";
    log += "Book opened for 0:00:30\n";
    const readinglog::LogContents contents = ParseLog(log);
    ASSERT_EQ(contents.readings.size(), 1u);
    // With n lines joined by single blanks the comment has 1001 * n - 1 bytes, so dividing by 1001
    // gives n - 1 and the added 1 gives n.
    const size_t kept = contents.readings[0].comment->size() / (line.size() + 1) + 1;
    EXPECT_LE(contents.readings[0].comment->size(), 1024u * 1024u);
    // No line may vanish: each is either in the comment or among the problems. At most 1047 fit in
    // 1 MiB, so at least 53 are let go.
    EXPECT_EQ(contents.problems.size() + kept, static_cast<size_t>(kLines));
    EXPECT_EQ(contents.problems.front().line, 2);
}
