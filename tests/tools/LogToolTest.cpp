/*
 * Runs the tool's log command on small hand-written logs and checks its exit status, standard
 * output and standard error as exact text, or in part where the layout isn't at stake. The tests
 * write their input into a scratch folder, run the command there through one helper, and compare
 * what comes back. They cover two inputs: the reading log, summarised by reading, and with --pages
 * the event record, summarised by page. Expected figures are worked out from the times in the
 * input, so a changed time or line there means working out the expected text again.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "book/BookFixture.h"
#include "support/RunTool.h"

namespace {

using LogRun = ToolResult;

// Runs `tovaleen-tool log ARGUMENTS` inside the scratch folder.
LogRun RunLog(const BookFiles& files, const std::string& arguments) {
    // The arguments are appended as they stand, so an empty string runs plain log, which falls
    // back to dededu.log in the folder, or to dededu-events.csv with --pages. Messages are
    // expected with the bare file name, so inputs are named relative to the folder.
    return RunToolIn(files.Folder(), "log " + arguments);
}

// One program run holding two readings: the first has a comment spread over two lines, the second
// has none. More than one test uses this text, so an edit here reaches the exact table below and
// the search for owl.ubk in the exit status test.
const char* const kTwoBooks =
    "Program started at 03:07:09PM Tuesday  November 13  2001\n"
    "User:Zov\n"
    "File: /books/kite.ubk opened at 03:09:41PM Tuesday  November 13  2001\n"
    "Lovely\n"
    "pictures\n"
    "Book opened for 0:42:26\n"
    "File: /books/owl.ubk opened at 03:55:00PM Tuesday  November 13  2001\n"
    "Book opened for 0:01:00\n"
    "Program active for 0:50:00\n"
    "Program exited at 03:57:09PM Tuesday  November 13  2001\n";

} // namespace

TEST(LogTool, AlignedTableOfTheWorkingDirectorysLog) {
    BookFiles files;
    files.Write("dededu.log", kTwoBooks);
    const LogRun run = RunLog(files, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    // Each column is as wide as its widest cell plus two spaces: /books/kite.ubk has 15
    // characters, so OPENED AT starts 17 after BOOK. The minutes are the open time in decimals,
    // 0:42:26 giving 42 + 26/60 = 42.43. The two comment lines are joined by a space, and the
    // empty comment of the second row is padded so that the program start stays in its column.
    EXPECT_EQ(
        run.output,
        "READER  BOOK             OPENED AT            MINUTES  COMMENT          PROGRAM START\n"
        "Zov     /books/kite.ubk  2001-11-13T15:09:41  42.43    Lovely pictures  "
        "2001-11-13T15:07:09\n"
        "Zov     /books/owl.ubk   2001-11-13T15:55:00  1.00                      "
        "2001-11-13T15:07:09\n");
}

TEST(LogTool, CsvQuotingAndSkippedLines) {
    BookFiles files;
    // The log has no program start and no user line, so the row's first and last fields are empty.
    // The stray line follows the line that closes the reading; placed before it, it would be taken
    // as part of the comment.
    files.Write("a.log",
                "File: /books/kite, red.ubk opened at 03:09:41PM Tuesday  November 13  2001\n"
                "Say \"hi\"\n"
                "a lone\rreturn\n"
                "Book opened for 0:00:30\n"
                "stray line\n"
                "Program active for 0:50:00\n");
    const LogRun run = RunLog(files, "--csv a.log");
    EXPECT_EQ(run.status, 0);
    // The comma in the path and the quotes in the comment force quoting, with inner quotes
    // doubled. The line feed between the comment's lines becomes a space, but the lone carriage
    // return is data and stays. Half a minute, 0:00:30, gives 0.50.
    EXPECT_EQ(run.output, "reader,book,opened_at,minutes_open,comment,program_start\r\n"
                          ",\"/books/kite, red.ubk\",2001-11-13T15:09:41,0.50,"
                          "\"Say \"\"hi\"\" a lone\rreturn\",\r\n");
    // Number 5 also shows that the lone carriage return ends no line: if it did, the stray line
    // would be the sixth. The program's active time after it is a known entry and draws no
    // message.
    EXPECT_EQ(run.errors, "a.log:5: not a reading-log entry, skipped: stray line\n");
}

TEST(LogTool, ExitStatuses) {
    BookFiles files;
    files.Write("good.log", kTwoBooks);
    std::filesystem::create_directories(files.Folder() / "folder.log");

    // The readable log stands between two that fail, so this shows that a failure neither stops
    // the later files nor drops the rows already due. The status is still 1, and the errors follow
    // the order of the arguments.
    const LogRun missing = RunLog(files, "--csv absent.log good.log folder.log");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output.find("reader,"), 0u) << "the readable log is still summarised";
    EXPECT_NE(missing.output.find("/books/owl.ubk"), std::string::npos);
    EXPECT_EQ(missing.errors, "tovaleen-tool: cannot read absent.log: No such file or directory\n"
                              "tovaleen-tool: cannot read folder.log: Is a directory\n");

    // The folder does hold good.log, but only the default name is tried when no file is given.
    EXPECT_EQ(RunLog(files, "").status, 1); // no dededu.log here
    // An unknown option is a usage error, status 2, apart from the 1 of a file that can't be read.
    EXPECT_EQ(RunLog(files, "--tsv good.log").status, 2);
    // The bare -- ends the options, and what follows it is read as a file name.
    EXPECT_EQ(RunLog(files, "-- good.log").status, 0);
}

// A reading record summarised per reading and page: the title page, two visits of page 1 with
// two highlight moves, and a page without any.
TEST(LogTool, PagesOfAReadingRecord) {
    BookFiles files;
    // The open and page rows of page 0 share one time and make one visit. The malformed row sits
    // inside the first visit of page 1, so the sums below also show that skipping it doesn't break
    // the visit.
    files.Write("dededu-events.csv",
                "time,reader,book,page,word,text,event\n"
                "2026-12-18T09:41:00.000+01:00,Zov,,,,,start\n"
                "2026-12-18T09:41:01.000+01:00,Zov,\"/b/kite, red.ubk\",0,,Kite,open\n"
                "2026-12-18T09:41:01.000+01:00,Zov,\"/b/kite, red.ubk\",0,,Kite,page\n"
                "2026-12-18T09:41:03.500+01:00,Zov,\"/b/kite, red.ubk\",1,,a b,page\n"
                "2026-12-18T09:41:04.000+01:00,Zov,\"/b/kite, red.ubk\",1,0,a,word\n"
                "not a row\n"
                "2026-12-18T09:41:06.000+01:00,Zov,\"/b/kite, red.ubk\",1,1,b,word\n"
                "2026-12-18T09:41:06.250+01:00,Zov,\"/b/kite, red.ubk\",2,,c,page\n"
                "2026-12-18T09:41:07.000+01:00,Zov,\"/b/kite, red.ubk\",1,1,b,page\n"
                "2026-12-18T09:41:08.000+01:00,Zov,\"/b/kite, red.ubk\",1,1,b,close\n"
                "2026-12-18T09:41:09.000+01:00,Zov,\"/b/kite, red.ubk\",1,1,b,exit\n");
    const LogRun table = RunLog(files, "--pages");
    EXPECT_EQ(table.status, 0);
    // A visit lasts until the next page row or the close: page 1 gets 03.500 to 06.250 and 07.000
    // to 08.000, so 2.750 + 1.000 = 3.750 seconds. Time per word runs from each move to the next
    // move or the end of the visit: (2.000 + 0.250) / 2 = 1.125. The second visit opens with word
    // 1 already lit and has no move, so it adds nothing there. The exit row, a second after the
    // close, adds no time.
    EXPECT_EQ(table.output,
              "READER  BOOK              OPENED AT                      PAGE  SECONDS  VISITS  "
              "MOVES  SECONDS PER WORD  SPOKEN  HEARD  MISSED  WCPM\n"
              "Zov     /b/kite, red.ubk  2026-12-18T09:41:01.000+01:00  0     2.500    1       0  "
              "                      0       0      0\n"
              "Zov     /b/kite, red.ubk  2026-12-18T09:41:01.000+01:00  1     3.750    2       2  "
              "    1.125             0       0      0\n"
              "Zov     /b/kite, red.ubk  2026-12-18T09:41:01.000+01:00  2     0.750    1       0  "
              "                      0       0      0\n");
    EXPECT_EQ(table.errors, "dededu-events.csv:7: not the record's 7 fields, skipped\n");

    // The same record named outright and written as CSV must give the same figures, with fields
    // that have no value left empty.
    const LogRun csv = RunLog(files, "--csv --pages dededu-events.csv");
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.output,
              "reader,book,opened_at,page,seconds,visits,highlight_moves,"
              "seconds_per_word,spoken,heard,missed,wcpm\r\n"
              "Zov,\"/b/kite, red.ubk\",2026-12-18T09:41:01.000+01:00,0,2.500,1,0,,0,0,0,\r\n"
              "Zov,\"/b/kite, red.ubk\",2026-12-18T09:41:01.000+01:00,1,3.750,2,2,"
              "1.125,0,0,0,\r\n"
              "Zov,\"/b/kite, red.ubk\",2026-12-18T09:41:01.000+01:00,2,0.750,1,0,,0,0,0,\r\n");
    EXPECT_EQ(RunLog(files, "--pages absent.csv").status, 1);
}

// Listening's rows: the words heard and missed, and the words correct per minute between the
// first and the last heard row of each reading of a page (none for a single word heard). A
// heard row moves the highlight as the voice does: no reader's move, no time per word.
TEST(LogTool, PagesHeardAndMissedWithWordsPerMinute) {
    BookFiles files;
    // Page 0 has an open row but no page row, so it gets no line in the summary.
    files.Write("dededu-events.csv", "time,reader,book,page,word,text,event\n"
                                     "2026-12-18T09:41:01.000+01:00,Zov,/b/k.ubk,0,,K,open\n"
                                     "2026-12-18T09:41:02.000+01:00,Zov,/b/k.ubk,1,,a b c d,page\n"
                                     "2026-12-18T09:41:03.000+01:00,Zov,/b/k.ubk,1,0,a,heard\n"
                                     "2026-12-18T09:41:04.000+01:00,Zov,/b/k.ubk,1,1,b,heard\n"
                                     "2026-12-18T09:41:05.500+01:00,Zov,/b/k.ubk,1,3,d,heard\n"
                                     "2026-12-18T09:41:06.000+01:00,Zov,/b/k.ubk,1,2,c,missed\n"
                                     "2026-12-18T09:41:06.000+01:00,Zov,/b/k.ubk,2,,e,page\n"
                                     "2026-12-18T09:41:07.000+01:00,Zov,/b/k.ubk,2,0,e,heard\n"
                                     "2026-12-18T09:41:08.000+01:00,Zov,/b/k.ubk,2,0,e,close\n");
    const LogRun csv = RunLog(files, "--csv --pages");
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.errors, "");
    // Three words heard between 03.000 and 05.500 make 3 / 2.5 * 60 = 72.0 words per minute. The
    // span ends at the last heard row, not at the end of the 4 second visit.
    EXPECT_EQ(csv.output, "reader,book,opened_at,page,seconds,visits,highlight_moves,"
                          "seconds_per_word,spoken,heard,missed,wcpm\r\n"
                          "Zov,/b/k.ubk,2026-12-18T09:41:01.000+01:00,1,4.000,1,0,,0,3,1,72.0\r\n"
                          "Zov,/b/k.ubk,2026-12-18T09:41:01.000+01:00,2,2.000,1,0,,0,1,0,\r\n");
}

// A word heard and then missed as the page was left (listening took its guess back) counts as
// missed alone; the words per minute are those heard that stand.
TEST(LogTool, PagesAWordHeardThenMissedCountsAsMissedAlone) {
    BookFiles files;
    // Word 1 is heard at 04.000 and missed at 06.000. It lies between the first and last heard
    // words, so the span stays as in the test before and only the count changes.
    files.Write("dededu-events.csv", "time,reader,book,page,word,text,event\n"
                                     "2026-12-18T09:41:01.000+01:00,Zov,/b/k.ubk,0,,K,open\n"
                                     "2026-12-18T09:41:02.000+01:00,Zov,/b/k.ubk,1,,a b c d,page\n"
                                     "2026-12-18T09:41:03.000+01:00,Zov,/b/k.ubk,1,0,a,heard\n"
                                     "2026-12-18T09:41:04.000+01:00,Zov,/b/k.ubk,1,1,b,heard\n"
                                     "2026-12-18T09:41:05.500+01:00,Zov,/b/k.ubk,1,3,d,heard\n"
                                     "2026-12-18T09:41:06.000+01:00,Zov,/b/k.ubk,1,1,b,missed\n"
                                     "2026-12-18T09:41:06.000+01:00,Zov,/b/k.ubk,1,2,c,missed\n"
                                     "2026-12-18T09:41:06.000+01:00,Zov,/b/k.ubk,2,,e,page\n"
                                     "2026-12-18T09:41:07.000+01:00,Zov,/b/k.ubk,2,0,e,missed\n"
                                     "2026-12-18T09:41:08.000+01:00,Zov,/b/k.ubk,2,0,e,close\n");
    const LogRun csv = RunLog(files, "--csv --pages");
    EXPECT_EQ(csv.status, 0);
    // Words 0 and 3 still stand, so the rate is 2 / 2.5 * 60 = 48.0, and words 1 and 2 make the
    // two missed. Page 2 has a miss and nothing heard, which leaves its rate empty.
    EXPECT_EQ(csv.output, "reader,book,opened_at,page,seconds,visits,highlight_moves,"
                          "seconds_per_word,spoken,heard,missed,wcpm\r\n"
                          "Zov,/b/k.ubk,2026-12-18T09:41:01.000+01:00,1,4.000,1,0,,0,2,2,48.0\r\n"
                          "Zov,/b/k.ubk,2026-12-18T09:41:01.000+01:00,2,2.000,1,0,,0,0,1,\r\n");
}

// Names, paths and comments in any script come out as they were written.
TEST(LogTool, EveryScriptIsCarriedUnchanged) {
    BookFiles files;
    // The text mixes Cyrillic, Devanagari, Arabic and Chinese in the reader, the path and the
    // comment, with no comma or quote, so the CSV must carry the fields without quoting.
    files.Write("dededu.log",
                "Program started at 03:07:09PM Tuesday  November 13  2001\n"
                "User:Зоя अनु\n"
                "File: /книги/पतंग.ubk opened at 03:09:41PM Tuesday  November 13  2001\n"
                "الطائرة الحمراء · 红色的风筝\n"
                "Book opened for 0:42:26\n");
    const LogRun csv = RunLog(files, "--csv");
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.errors, "");
    EXPECT_EQ(csv.output, "reader,book,opened_at,minutes_open,comment,program_start\r\n"
                          "Зоя अनु,/книги/पतंग.ubk,2001-11-13T15:09:41,42.43,"
                          "الطائرة الحمراء · 红色的风筝,2001-11-13T15:07:09\r\n");
    const LogRun table = RunLog(files, "");
    EXPECT_EQ(table.status, 0);
    // Only the presence of each text is checked, not the spacing, so this test says nothing about
    // how columns line up for these scripts.
    for (const char* text : {"Зоя अनु", "/книги/पतंग.ubk", "الطائرة الحمراء · 红色的风筝"})
        EXPECT_NE(table.output.find(text), std::string::npos) << text;
}
