#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "book/BookFixture.h"
#include "book/NimbrelDoc.h"
#include "reading/ReadingLog.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;
using namespace readinglog;

TEST(FormatElapsed, SpansToText) {
    constexpr double kDay = 86400.0;
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {3, "0:00:03"},
        {604, "0:10:04"},
        {2546, "0:42:26"},
        {3903, "1:05:03"},
        {100000, "27:46:40"},
        {25 * 3600 + 7, "25:00:07"},
        {3599, "0:59:59"},
        {-1, "0:00:00"},                  // truncated toward zero first
        {-2, "-1:59:59"},                 // then floored into hours
        {2147483647.0, "596523:14:07"},   // the largest 32-bit count
        {1e12, "596523:14:07"},           // beyond it: clamped, not undefined
        {-2147483648.0, "-596524:45:53"}, // the nudge lifts it toward zero
        {-1e12, "-596524:45:52"},         // clamped to the smallest 32-bit count
        {std::nan(""), "0:00:00"},
    };
    for (const auto& c : cases) {
        CString text("stale");
        FormatElapsed(text, COleDateTimeSpan(c.seconds / kDay));
        EXPECT_EQ(text.str(), c.text) << c.seconds << " s";
    }
    // Whole seconds as the clocks produce them: the difference of two dates.
    CString text;
    FormatElapsed(text,
                  COleDateTime(2001, 11, 13, 15, 52, 7) - COleDateTime(2001, 11, 13, 15, 9, 41));
    EXPECT_EQ(text, "0:42:26");
}

namespace {

long long g_now = 0;
long long SetClockTime() {
    return g_now;
}

long long Epoch(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<long long>(timegm(&tm));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* const kBook = "#TITLE Kite\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES 0\n";
const char* const kUnableToOpen = "Unable to open log file - this will not affect performance";

// One feedback dialog as the reader answers it: the result, the comment and how many seconds
// the reader spent in it.
struct Feedback {
    int result;
    CString comment;
    int seconds = 0;
};

// The view's part in a run: the document, the clocks and the three log moments, with the clock
// set, the file dialog and the feedback dialog answered from scripts.
class ReadingSession : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        m_savedFolder = fs::current_path();
        fs::current_path(files.Folder());
        m_previousClock = platform::SetClock(SetClockTime);
    }
    void TearDown() override {
        platform::SetClock(m_previousClock);
        fs::current_path(m_savedFolder);
        EXPECT_TRUE(feedback.empty()) << "feedback dialogs not shown";
    }

    void At(int hour, int minute, int second) { g_now = Epoch(2001, 11, 13, hour, minute, second); }
    void Wait(int seconds) { g_now += seconds; }

    void Start(const CString& name) { WriteStartGroup(name, m_timeStart); }
    int FileOpen() {
        return OpenBookWithLog(doc.m_Book, m_timeBookOpened, AskFeedback(),
                               [this] { return doc.OnFileOpen(); });
    }
    void Exit() { WriteExitGroup(doc.m_Book, m_timeStart, m_timeBookOpened, AskFeedback()); }

    FeedbackFunction AskFeedback() {
        return [this](CString& comment) {
            ++dialogsShown;
            if (feedback.empty()) {
                ADD_FAILURE() << "unexpected feedback dialog";
                return IDCANCEL;
            }
            const Feedback answer = feedback.front();
            feedback.pop_front();
            Wait(answer.seconds);
            comment = answer.comment;
            return answer.result;
        };
    }

    std::string Log(const fs::path& folder) { return ReadFile(folder / "dededu.log"); }
    std::string Log() { return Log(files.Folder()); }
    std::vector<std::string> Warnings() { return Texts(responder); }

    BookFiles files;
    CNimbrelDoc doc;
    platform::RecordingResponder responder;
    platform::ScopedModalResponder scope{&responder};
    std::deque<Feedback> feedback;
    int dialogsShown = 0;
    COleDateTime m_timeStart;
    COleDateTime m_timeBookOpened;

private:
    fs::path m_savedFolder;
    platform::ClockFunction m_previousClock = nullptr;
};

} // namespace

TEST_F(ReadingSession, TheWorkedExample) {
    const std::string book = files.Write("kite.ubk", kBook);
    At(15, 7, 9);
    Start("Zov");
    At(15, 9, 41);
    responder.fileAnswers = {CString(book)};
    EXPECT_EQ(FileOpen(), 1);
    EXPECT_EQ(dialogsShown, 0); // no book was loaded before
    // At the exit the time spent typing the comment counts as reading time.
    At(15, 50, 0);
    feedback = {{IDOK, "Lovely pictures", 127}};
    Exit();
    EXPECT_EQ(Log(), "Program started at 03:07:09PM Tuesday  November 13  2001\n"
                     "User:Zov\n"
                     "File: " +
                         book +
                         " opened at 03:09:41PM Tuesday  November 13  2001\n"
                         "Lovely pictures\n"
                         "Book opened for 0:42:26\n"
                         "Program active for 0:44:58\n"
                         "Program exited at 03:52:07PM Tuesday  November 13  2001\n");
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ReadingSession, ExitWithNoBookShowsNoDialog) {
    g_now = Epoch(2000, 1, 1, 0, 5, 0);
    Start("");
    Wait(604);
    Exit();
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(Log(), "Program started at 12:05:00AM Saturday  January 01  2000\n"
                     "User:\n"
                     "Program active for 0:10:04\n"
                     "Program exited at 12:15:04AM Saturday  January 01  2000\n");
}

TEST_F(ReadingSession, FeedbackAnswersAtExit) {
    const struct {
        const char* name;
        Feedback answer;
        const char* commentLines;
    } cases[] = {
        {"cancelled", {IDCANCEL, "typed then dropped"}, ""},
        {"unedited", {IDOK, "No Comments"}, "No Comments\n"},
        {"emptied", {IDOK, ""}, "\n"},
        {"several lines",
         {IDOK, "first line\r\nsecond line\nthird"},
         "first line\r\nsecond line\nthird\n"},
    };
    const std::string book = files.Write("kite.ubk", kBook);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_Book.m_bNoBook = TRUE;
        At(9, 0, 0);
        Start("Ann");
        responder.fileAnswers = {CString(book)};
        ASSERT_EQ(FileOpen(), 1);
        fs::remove(files.Folder() / "dededu.log");
        At(9, 10, 0);
        feedback = {c.answer};
        Exit();
        EXPECT_EQ(Log(), std::string(c.commentLines) + "Book opened for 0:10:00\n"
                                                       "Program active for 0:10:00\n"
                                                       "Program exited at 09:10:00AM Tuesday  "
                                                       "November 13  2001\n");
    }
}

TEST_F(ReadingSession, FileOpenCancelledKeepsTheBookAndItsOpeningTime) {
    const std::string book = files.Write("kite.ubk", kBook);
    At(10, 0, 0);
    Start("Ann");
    responder.fileAnswers = {CString(book)};
    ASSERT_EQ(FileOpen(), 1);

    // Before the open dialog: reading time measured before the feedback dialog, which takes
    // five minutes and is not counted.
    At(10, 20, 0);
    feedback = {{IDOK, "Good", 300}};
    EXPECT_EQ(FileOpen(), 0); // the open dialog is cancelled
    EXPECT_EQ(responder.fileDialogsShown, 2);

    // The book stays loaded, so the exit measures again from its opening.
    At(10, 30, 0);
    feedback = {{IDCANCEL, ""}};
    Exit();
    EXPECT_EQ(Log(), "Program started at 10:00:00AM Tuesday  November 13  2001\n"
                     "User:Ann\n"
                     "File: " +
                         book +
                         " opened at 10:00:00AM Tuesday  November 13  2001\n"
                         "Good\n"
                         "Book opened for 0:20:00\n"
                         "Book opened for 0:30:00\n"
                         "Program active for 0:30:00\n"
                         "Program exited at 10:30:00AM Tuesday  November 13  2001\n");
}

TEST_F(ReadingSession, AFailedLoadEndsTheClosingRecords) {
    const std::string book = files.Write("kite.ubk", kBook);
    At(10, 0, 0);
    Start("Ann");
    responder.fileAnswers = {CString(book), CString((files.Folder() / "gone.ubk").string())};
    ASSERT_EQ(FileOpen(), 1);
    At(10, 5, 0);
    feedback = {{IDCANCEL, ""}};
    EXPECT_EQ(FileOpen(), 0);
    At(10, 6, 0);
    Exit(); // no book is loaded any more: no dialog, no reading time
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(Log(), "Program started at 10:00:00AM Tuesday  November 13  2001\n"
                     "User:Ann\n"
                     "File: " +
                         book +
                         " opened at 10:00:00AM Tuesday  November 13  2001\n"
                         "Book opened for 0:05:00\n"
                         "Program active for 0:06:00\n"
                         "Program exited at 10:06:00AM Tuesday  November 13  2001\n");
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Can't open book"});
}

TEST_F(ReadingSession, GroupsFollowTheWorkingDirectory) {
    const fs::path shelfB = files.Folder() / "b";
    const fs::path shelfC = files.Folder() / "c";
    fs::create_directories(shelfB);
    fs::create_directories(shelfC);
    const std::string bookB = files.Write("b/owl.ubk", kBook);
    const std::string bookC = files.Write("c/fox.ubk", kBook);
    At(8, 0, 0);
    Start("Ann");
    responder.fileAnswers = {CString(bookB), CString(bookC)};
    At(8, 1, 0);
    ASSERT_EQ(FileOpen(), 1);
    // The closing record of the owl is written before the open dialog moves to the fox's folder.
    At(8, 2, 0);
    feedback = {{IDOK, "Owl!"}};
    ASSERT_EQ(FileOpen(), 1);
    At(8, 3, 0);
    feedback = {{IDCANCEL, ""}};
    Exit();

    EXPECT_EQ(Log(), "Program started at 08:00:00AM Tuesday  November 13  2001\n"
                     "User:Ann\n");
    EXPECT_EQ(Log(shelfB), "File: " + bookB +
                               " opened at 08:01:00AM Tuesday  November 13  2001\n"
                               "Owl!\n"
                               "Book opened for 0:01:00\n");
    EXPECT_EQ(Log(shelfC), "File: " + bookC +
                               " opened at 08:02:00AM Tuesday  November 13  2001\n"
                               "Book opened for 0:01:00\n"
                               "Program active for 0:03:00\n"
                               "Program exited at 08:03:00AM Tuesday  November 13  2001\n");
}

// A folder where "dededu.log" is itself a folder can't take a log.
TEST_F(ReadingSession, UnwritableLogWarnsAtStartAndExitOnly) {
    const fs::path shelf = files.Folder() / "shelf";
    fs::create_directories(shelf);
    fs::create_directories(shelf / "dededu.log");
    fs::create_directories(files.Folder() / "dededu.log");
    const std::string book = files.Write("shelf/kite.ubk", kBook);
    At(10, 0, 0);
    Start("Ann");
    EXPECT_EQ(Warnings(), std::vector<std::string>{kUnableToOpen});

    At(10, 1, 0);
    responder.fileAnswers = {CString(book)};
    ASSERT_EQ(FileOpen(), 1); // no entry, no message
    At(10, 2, 0);
    feedback = {{IDOK, "lost"}};
    ASSERT_EQ(FileOpen(), 0); // closing record skipped silently
    EXPECT_EQ(Warnings().size(), 1u);

    // At the exit the warning replaces the feedback dialog.
    Exit();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{kUnableToOpen, kUnableToOpen}));

    // The clocks were read all the same: once the log can be written, spans are real.
    fs::remove(shelf / "dededu.log");
    At(10, 5, 0);
    feedback = {{IDCANCEL, ""}};
    Exit();
    EXPECT_EQ(Log(shelf), "Book opened for 0:04:00\n"
                          "Program active for 0:05:00\n"
                          "Program exited at 10:05:00AM Tuesday  November 13  2001\n");
}

// A log that opens but can't take the entries (a full disk) counts as one that can't be opened.
TEST_F(ReadingSession, FailedWriteCountsAsFailedOpen) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    fs::create_symlink("/dev/full", files.Folder() / "dededu.log");
    At(10, 0, 0);
    Start("Ann");
    EXPECT_EQ(Warnings(), std::vector<std::string>{kUnableToOpen});
    Exit();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{kUnableToOpen, kUnableToOpen}));

    // A log that is a file but can't take the entries.
    fs::remove(files.Folder() / "dededu.log");
    LogGroup group;
    ASSERT_TRUE(group.IsOpen());
    const ScopedFileSizeLimit full(16);
    group.Write(std::string(8192, 'x') + "\n");
    EXPECT_FALSE(group.Close());
}
