// Whole runs of the real reader with the reading record on and a set clock, checked row by row:
// every page shown and every move of the highlight, between the start, open, close and exit.
#include <sstream>

#include "platform/DateTime.h"
#include "platform/Settings.h"
#include "reading/ReadingLog.h"
#include "reading/ReadingRecord.h"
#include "res/SettingsEntries.h"
#include "support/ReaderFixture.h"

namespace {

namespace fs = std::filesystem;

long long g_milliseconds = 0;
long long SetMilliseconds() {
    return g_milliseconds;
}

// 18 December 2026 at 08:41:07.123 UTC, 09:41:07.123 in the zone the tests set.
constexpr long long kMorning = 1797583267123LL;
const std::string kHeader = "time,reader,book,page,word,text,event\n";

class ViewRecordTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        ::setenv("TZ", "CET-1", 1);
        ::tzset();
        g_milliseconds = kMorning;
        m_previousClock = platform::SetMillisecondClock(SetMilliseconds);
    }
    void TearDown() override {
        ReaderTest::TearDown();
        platform::SetMillisecondClock(m_previousClock);
    }

    static void Choose(const char* section, const char* entry, const char* value) {
        CSettings settings(kSettingsRegistryKey, kSettingsApplication);
        ASSERT_TRUE(settings.WriteProfileString(section, entry, value));
    }
    static void RecordOn() { Choose(settings::kRecord.section, settings::kRecord.name, "1"); }

    static std::string Record(const fs::path& folder) {
        std::ifstream in(folder / readingrecord::kFileName, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Key(UINT key) { View()->SendMessage(WM_KEYDOWN, key, 0); }

private:
    platform::MillisecondClockFunction m_previousClock = nullptr;
};

TEST_F(ViewRecordTest, AReadingRowByRow) {
    RecordOn();
    Choose(settings::kUserName.section, settings::kUserName.name, "Zov");
    const std::string kite = WriteBook("kite.ubk", "Kite, red", 2);
    ASSERT_TRUE(Start());
    g_milliseconds += 2500;
    m_responder.fileAnswers = {CString(kite)};
    Command(ID_FILE_OPEN);
    g_milliseconds += 1000;
    Key(VK_RIGHT);
    Key(VK_SPACE);
    Key(VK_SPACE);
    Key(VK_DELETE);
    Key(VK_NEXT);
    Key(VK_LEFT); // page 1 again, its highlight kept
    Key(VK_LEFT); // page 1 stays: nothing new is shown
    g_milliseconds += 1;
    Close();
    EXPECT_EQ(Record(m_folder), kHeader +
                                    "2026-12-18T09:41:07.123+01:00,Zov,,,,,start\n"
                                    "2026-12-18T09:41:09.623+01:00,Zov," +
                                    kite +
                                    ",0,,\"Kite, red\",open\n"
                                    "2026-12-18T09:41:09.623+01:00,Zov," +
                                    kite +
                                    ",0,,\"Kite, red\",page\n"
                                    "2026-12-18T09:41:10.623+01:00,Zov," +
                                    kite +
                                    ",1,,one two three,page\n"
                                    "2026-12-18T09:41:10.623+01:00,Zov," +
                                    kite +
                                    ",1,0,one,word\n"
                                    "2026-12-18T09:41:10.623+01:00,Zov," +
                                    kite +
                                    ",1,1,two,word\n"
                                    "2026-12-18T09:41:10.623+01:00,Zov," +
                                    kite +
                                    ",1,0,one,word\n"
                                    "2026-12-18T09:41:10.623+01:00,Zov," +
                                    kite +
                                    ",2,,one two three,page\n"
                                    "2026-12-18T09:41:10.623+01:00,Zov," +
                                    kite +
                                    ",1,0,one,page\n"
                                    "2026-12-18T09:41:10.624+01:00,Zov," +
                                    kite +
                                    ",1,0,one,close\n"
                                    "2026-12-18T09:41:10.624+01:00,Zov," +
                                    kite + ",1,0,one,exit\n");
    EXPECT_TRUE(m_responder.messages.empty());
}

// Home and End turn to the title page and the last page, each a page row like any turn; on the
// page already shown they write nothing new.
TEST_F(ViewRecordTest, HomeAndEndArePageTurns) {
    RecordOn();
    const std::string kite = WriteBook("kite.ubk", "Kite", 3);
    ASSERT_TRUE(Start({kite}));
    for (UINT key : {VK_END, VK_END, VK_HOME, VK_HOME})
        Key(key);
    Close();
    std::istringstream rows(Record(m_folder));
    std::vector<std::string> pages;
    for (std::string row; std::getline(rows, row);)
        if (row.ends_with(",page"))
            pages.push_back(row.substr(row.find(kite) + kite.size()));
    EXPECT_EQ(pages, (std::vector<std::string>{",0,,Kite,page", ",3,,one two three,page",
                                               ",0,,Kite,page"}));
}

// Off unless the settings say 1: the reader writes no record at all.
TEST_F(ViewRecordTest, OffWritesNothing) {
    for (const char* choice : {static_cast<const char*>(nullptr), "0"}) {
        if (choice)
            Choose(settings::kRecord.section, settings::kRecord.name, choice);
        const std::string kite = WriteBook("kite.ubk", "Kite", 1);
        ASSERT_TRUE(Start({kite}));
        Key(VK_RIGHT);
        Key(VK_SPACE);
        Close();
        EXPECT_FALSE(fs::exists(m_folder / readingrecord::kFileName))
            << (choice ? choice : "absent");
        fs::current_path(m_folder);
    }
}

// Leaving a book for another folder's: the close row stays beside the book left, the rest goes
// where the new book's log goes. A cancelled open closes the reading all the same, and the
// book still on screen is shown anew.
TEST_F(ViewRecordTest, RowsFollowTheLogAndACancelledOpenShowsThePageAgain) {
    RecordOn();
    fs::create_directories(m_folder / "owl");
    const std::string kite = WriteBook("kite.ubk", "Kite", 2);
    const std::string owl = WriteBook("owl/owl.ubk", "Owl", 1);
    ASSERT_TRUE(Start({kite}));
    Key(VK_RIGHT);
    Command(ID_FILE_OPEN); // cancelled
    m_responder.fileAnswers = {CString(owl)};
    Command(ID_FILE_OPEN);
    fs::current_path(m_folder / "owl"); // as the open dialog leaves it
    Close();
    const std::string at = "2026-12-18T09:41:07.123+01:00,,";
    EXPECT_EQ(Record(m_folder),
              kHeader + at + ",,,,start\n" +      //
                  at + kite + ",0,,Kite,open\n" + //
                  at + kite + ",0,,Kite,page\n" + //
                  at + kite + ",1,,one two three,page\n" + at + kite + ",1,,one two three,close\n" +
                  at + kite + ",1,,one two three,page\n" + at + kite + ",1,,one two three,close\n");
    EXPECT_EQ(Record(m_folder / "owl"), kHeader + at + owl + ",0,,Owl,open\n" + at + owl +
                                            ",0,,Owl,page\n" + at + owl + ",0,,Owl,close\n" + at +
                                            owl + ",0,,Owl,exit\n");
}

// A row that can't be written is dropped without a word; the next one is written again.
TEST_F(ViewRecordTest, AFailedWriteDisturbsNothing) {
    RecordOn();
    const std::string kite = WriteBook("kite.ubk", "Kite", 1);
    fs::create_directories(m_folder / readingrecord::kFileName); // a folder in the file's place
    ASSERT_TRUE(Start({kite}));
    fs::remove(m_folder / readingrecord::kFileName);
    Key(VK_RIGHT);
    Close();
    const std::string at = "2026-12-18T09:41:07.123+01:00,,";
    EXPECT_EQ(Record(m_folder), kHeader + at + kite + ",1,,one two three,page\n" + at + kite +
                                    ",1,,one two three,close\n" + at + kite +
                                    ",1,,one two three,exit\n");
    EXPECT_TRUE(m_responder.messages.empty());
}

} // namespace
