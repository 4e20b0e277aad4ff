// Whole runs of the real reader with a set clock, checked against the exact reading log: the
// view writes the start group at each initial update, the closing record and book-opened entry
// around every opening, and the exit group when it is destroyed.
#include <ctime>
#include <deque>
#include <sstream>

#include "platform/DateTime.h"
#include "platform/Settings.h"
#include "reading/ReadingLog.h"
#include "res/SettingsEntries.h"
#include "support/ReaderFixture.h"
#include "view/FeedbackDlg.h"

namespace {

namespace fs = std::filesystem;

long long g_now = 0;
long long SetTime() {
    return g_now;
}

const char* const kUnableToOpen = "Unable to open log file - this will not affect performance";

// The reader's answer to one feedback dialog, and how long the reader took over it.
struct Feedback {
    int result;
    const char* comment;
    int seconds = 0;
};

// Answers the feedback dialogs from a script, as the reader would have filled them in; every
// other modal moment as the recording responder does.
class ScriptedResponder : public platform::RecordingResponder {
public:
    int Dialog(CDialog& dialog) override {
        auto* feedback = dynamic_cast<CFeedbackDlg*>(&dialog);
        if (!feedback)
            return RecordingResponder::Dialog(dialog);
        ++feedbackShown;
        if (script.empty()) {
            ADD_FAILURE() << "an unexpected feedback dialog";
            return IDCANCEL;
        }
        const Feedback answer = script.front();
        script.pop_front();
        EXPECT_EQ(feedback->m_strComment, "") << "a new dialog for every closing record";
        feedback->m_strComment = answer.comment;
        g_now += answer.seconds;
        return answer.result;
    }
    std::deque<Feedback> script;
    int feedbackShown = 0;
};

class ViewLogTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        m_previousClock = platform::SetClock(SetTime);
    }
    void TearDown() override {
        ReaderTest::TearDown();
        platform::SetClock(m_previousClock);
        EXPECT_TRUE(m_feedback.script.empty()) << "feedback dialogs that were never shown";
    }

    // 13 November 2001, a Tuesday, at this time of day.
    static void At(int hour, int minute, int second) {
        std::tm tm{};
        tm.tm_year = 101;
        tm.tm_mon = 10;
        tm.tm_mday = 13;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        g_now = static_cast<long long>(::timegm(&tm));
    }

    static void SetReader(const char* name) {
        CSettings settings(kSettingsRegistryKey, kSettingsApplication);
        ASSERT_TRUE(settings.WriteProfileString(settings::kUserName.section,
                                                settings::kUserName.name, name));
    }

    std::string Log(const fs::path& folder) const {
        std::ifstream in(folder / "dededu.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Log() const { return Log(m_folder); }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& message : m_feedback.messages)
            texts.push_back(message.text.str());
        return texts;
    }

    ScriptedResponder m_feedback;
    platform::ScopedModalResponder m_feedbackSeam{&m_feedback};

private:
    platform::ClockFunction m_previousClock = nullptr;
};

TEST_F(ViewLogTest, TheWorkedExample) {
    SetReader("Zov");
    const std::string kite = WriteBook("kite.ubk", "Kite", 2);
    At(15, 7, 9);
    ASSERT_TRUE(Start());
    At(15, 9, 41);
    m_feedback.fileAnswers = {CString(kite)};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(m_feedback.feedbackShown, 0) << "no book was loaded before";
    Command(IDC_NEXT);
    // The comment takes two minutes; at the exit that still counts as reading time.
    At(15, 50, 0);
    m_feedback.script = {{IDOK, "Lovely pictures", 127}};
    Close();
    EXPECT_EQ(Log(), "Program started at 03:07:09PM Tuesday  November 13  2001\n"
                     "User:Zov\n"
                     "File: " +
                         kite +
                         " opened at 03:09:41PM Tuesday  November 13  2001\n"
                         "Lovely pictures\n"
                         "Book opened for 0:42:26\n"
                         "Program active for 0:44:58\n"
                         "Program exited at 03:52:07PM Tuesday  November 13  2001\n");
    EXPECT_TRUE(Messages().empty());
}

// Ask for Feedback 0: no box at a change of book or at the exit; the log records each closing
// as when the box is cancelled.
TEST_F(ViewLogTest, WithoutAskingForFeedbackTheClosingsAreWrittenWithoutTheBox) {
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    ASSERT_TRUE(settings.WriteProfileInt(settings::kAskForFeedback.section,
                                         settings::kAskForFeedback.name, 0));
    const std::string kite = WriteBook("kite.ubk", "Kite", 2);
    At(10, 0, 0);
    ASSERT_TRUE(Start({kite}));
    At(10, 5, 0);
    m_feedback.fileAnswers = {CString(kite)};
    Command(ID_FILE_OPEN);
    At(10, 7, 0);
    Close();
    EXPECT_EQ(m_feedback.feedbackShown, 0);
    EXPECT_EQ(Log(), "Program started at 10:00:00AM Tuesday  November 13  2001\n"
                     "User:\n"
                     "File: " +
                         kite +
                         " opened at 10:00:00AM Tuesday  November 13  2001\n"
                         "Book opened for 0:05:00\n"
                         "File: " +
                         kite +
                         " opened at 10:05:00AM Tuesday  November 13  2001\n"
                         "Book opened for 0:02:00\n"
                         "Program active for 0:07:00\n"
                         "Program exited at 10:07:00AM Tuesday  November 13  2001\n");
}

TEST_F(ViewLogTest, ExitWithNoBookShowsNoDialog) {
    At(9, 0, 0);
    ASSERT_TRUE(Start());
    Command(ID_FILE_OPEN); // cancelled: still no book
    At(9, 10, 4);
    Close();
    EXPECT_EQ(m_feedback.feedbackShown, 0);
    EXPECT_EQ(Log(), "Program started at 09:00:00AM Tuesday  November 13  2001\n"
                     "User:\n"
                     "Program active for 0:10:04\n"
                     "Program exited at 09:10:04AM Tuesday  November 13  2001\n");
}

// The open dialog is cancelled: the closing record is written all the same, the book stays,
// and at the exit its reading time measures again from its opening.
TEST_F(ViewLogTest, FileOpenWithABookLoadedAndTheOpenDialogCancelled) {
    const std::string kite = WriteBook("kite.ubk", "Kite", 2);
    At(10, 0, 0);
    ASSERT_TRUE(Start());
    m_feedback.fileAnswers = {CString(kite)};
    Command(ID_FILE_OPEN);
    At(10, 20, 0);
    // Measured before the feedback dialog, whose five minutes don't count.
    m_feedback.script = {{IDOK, "Good", 300}};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(m_feedback.fileDialogsShown, 2);
    EXPECT_EQ(View()->GetDocument()->m_Book.m_strTitle, "Kite");
    At(10, 30, 0);
    m_feedback.script = {{IDCANCEL, "dropped"}};
    Close();
    EXPECT_EQ(Log(), "Program started at 10:00:00AM Tuesday  November 13  2001\n"
                     "User:\n"
                     "File: " +
                         kite +
                         " opened at 10:00:00AM Tuesday  November 13  2001\n"
                         "Good\n"
                         "Book opened for 0:20:00\n"
                         "Book opened for 0:30:00\n"
                         "Program active for 0:30:00\n"
                         "Program exited at 10:30:00AM Tuesday  November 13  2001\n");
}

// A book named on the command line and one chosen from the recent-file list take the steps of
// File Open after its dialog; the groups follow the working directory to each book's folder.
TEST_F(ViewLogTest, CommandLineAndRecentFileOpeningsWriteTheSameRecords) {
    fs::create_directories(m_folder / "owl");
    fs::create_directories(m_folder / "fox");
    const std::string owl = WriteBook("owl/owl.ubk", "Owl", 1);
    const std::string fox = WriteBook("fox/fox.ubk", "Fox", 1);
    At(8, 0, 0);
    ASSERT_TRUE(Start({fox})); // the fox goes onto the recent-file list
    m_feedback.script = {{IDCANCEL, ""}};
    Close();
    std::error_code ignored;
    fs::remove(m_folder / "fox" / "dededu.log", ignored);
    fs::current_path(m_folder);

    At(9, 0, 0);
    ASSERT_TRUE(Start({owl}));
    At(9, 1, 0);
    m_feedback.script = {{IDOK, "Owl!"}};
    Command(ID_FILE_MRU_FILE1 + 1); // the owl is first now
    ASSERT_EQ(View()->GetDocument()->m_Book.m_strTitle, "Fox");
    At(9, 3, 0);
    m_feedback.script = {{IDCANCEL, ""}};
    Close();

    EXPECT_EQ(Log(), "Program started at 08:00:00AM Tuesday  November 13  2001\n"
                     "User:\n"
                     "Program started at 09:00:00AM Tuesday  November 13  2001\n"
                     "User:\n");
    EXPECT_EQ(Log(m_folder / "owl"), "File: " + owl +
                                         " opened at 09:00:00AM Tuesday  November 13  2001\n"
                                         "Owl!\n"
                                         "Book opened for 0:01:00\n");
    EXPECT_EQ(Log(m_folder / "fox"),
              "File: " + fox +
                  " opened at 09:01:00AM Tuesday  November 13  2001\n"
                  "Book opened for 0:02:00\n"
                  "Program active for 0:03:00\n"
                  "Program exited at 09:03:00AM Tuesday  November 13  2001\n");
}

// File New runs the initial update again: the name is read anew, a second start group is
// written, and the active time measures from it; the book stays open and its record goes on.
TEST_F(ViewLogTest, FileNewWritesASecondStartGroupAndRestartsTheActiveTime) {
    SetReader("Ann");
    const std::string kite = WriteBook("kite.ubk", "Kite", 2);
    At(11, 0, 0);
    ASSERT_TRUE(Start());
    Open(kite);
    At(11, 5, 0);
    SetReader("Bea");
    Command(ID_FILE_NEW);
    At(11, 7, 30);
    m_feedback.script = {{IDOK, "No Comments"}};
    Close();
    EXPECT_EQ(Log(), "Program started at 11:00:00AM Tuesday  November 13  2001\n"
                     "User:Ann\n"
                     "File: " +
                         kite +
                         " opened at 11:00:00AM Tuesday  November 13  2001\n"
                         "Program started at 11:05:00AM Tuesday  November 13  2001\n"
                         "User:Bea\n"
                         "No Comments\n"
                         "Book opened for 0:07:30\n"
                         "Program active for 0:02:30\n"
                         "Program exited at 11:07:30AM Tuesday  November 13  2001\n");
}

// A working directory that can't take the log (here "dededu.log" is a folder): the warning
// at the start and at the exit, which then shows no feedback dialog; the reader works on.
TEST_F(ViewLogTest, AnUnwritableWorkingDirectoryWarnsAtStartAndExitOnly) {
    fs::create_directories(m_folder / "dededu.log");
    const std::string kite = WriteBook("kite.ubk", "Kite", 3);
    At(12, 0, 0);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Messages(), std::vector<std::string>{kUnableToOpen});

    m_feedback.fileAnswers = {CString(kite), CString(kite)};
    Command(ID_FILE_OPEN);
    Command(IDC_NEXT);
    Command(IDC_NEXT);
    View()->SendMessage(WM_LBUTTONDOWN);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(Highlight(), 0);
    m_feedback.script = {{IDOK, "lost"}}; // its entries are skipped without a message
    Command(ID_FILE_OPEN);
    EXPECT_EQ(View()->m_nPage, -1);
    EXPECT_EQ(Messages().size(), 1u);

    Close();
    EXPECT_EQ(m_feedback.feedbackShown, 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kUnableToOpen, kUnableToOpen}));
}

} // namespace

// The reader's name, the book's path and the comment reach the log in whatever script they are
// written, byte for byte.
TEST_F(ViewLogTest, EveryScriptReachesTheLogUnchanged) {
    SetReader("Зоя अनु");
    const std::string book = WriteBook("पतंग الطائرة.ubk", "风筝", 1);
    At(15, 7, 9);
    ASSERT_TRUE(Start());
    m_feedback.fileAnswers = {CString(book)};
    Command(ID_FILE_OPEN);
    At(15, 10, 0);
    m_feedback.script = {{IDOK, "लाल पतंग · الطائرة الحمراء · 红色的风筝 · העפיפון"}};
    Close();
    EXPECT_EQ(Log(), "Program started at 03:07:09PM Tuesday  November 13  2001\n"
                     "User:Зоя अनु\n"
                     "File: " +
                         book +
                         " opened at 03:07:09PM Tuesday  November 13  2001\n"
                         "लाल पतंग · الطائرة الحمراء · 红色的风筝 · העפיפון\n"
                         "Book opened for 0:02:51\n"
                         "Program active for 0:02:51\n"
                         "Program exited at 03:10:00PM Tuesday  November 13  2001\n");
}
