/*
 * Runs tovaleen-tool's settings commands against a private settings home and checks what a later
 * run prints, the exit status and, in places, the text of the settings file. The fixture points
 * XDG_CONFIG_HOME at an empty folder, and the file under it carries the state from one call to the
 * next, so the order of calls within a test matters. Refused arguments must give status 2, and a
 * following query or a look at the file shows that nothing changed. Some tests overwrite the file
 * by hand, to see how values the commands would refuse are read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "res/SettingsEntries.h"
#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

// Points the tool at a settings home of its own for the length of one test.
class ReaderToolTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the path, so each must start and end with it removed.
        m_home = fs::temp_directory_path() / ("tovaleen-reader-" + std::to_string(::getpid()));
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_home);
    }

    // With no settings file the stream does not open, nothing is inserted and the result is an
    // empty string. A test can therefore compare with "" to show that nothing was stored.
    std::string SettingsText() const {
        std::ifstream in(m_home / "Local AppWizard-Generated Applications" / "Nimbrel.conf");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_home;
};

TEST_F(ReaderToolTest, SetShowAndClearTheReadersName) {
    const ToolRun first = RunTool("reader");
    EXPECT_EQ(first.status, 0);
    // No stored name is no error: the tool prints an empty line and still succeeds.
    EXPECT_EQ(first.output, "\n");

    // The shell quotes make the whole name one argument; the same words without them would be a
    // usage error.
    const ToolRun set = RunTool("reader 'Anna Zo\xc3\xab, Room 4'");
    EXPECT_EQ(set.status, 0);
    EXPECT_EQ(set.output, "");
    const ToolRun shown = RunTool("reader");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output, "Anna Zo\xc3\xab, Room 4\n");
    // Where the reader looks for it.
    const std::string text = SettingsText();
    // QSettings escapes the backslash in the group as %5C and the blank in the key as %20, and
    // quotes the value because it holds a comma.
    EXPECT_NE(text.find("[Software%5CDededu]\nUser%20Name=\"Anna Zo\xc3\xab, Room 4\"\n"),
              std::string::npos)
        << text;

    EXPECT_EQ(RunTool("reader --clear").status, 0);
    EXPECT_EQ(RunTool("reader").output, "\n");
    // Clearing must remove the key itself, not store an empty name under it; clearing once more
    // then still succeeds.
    EXPECT_EQ(SettingsText().find("User%20Name"), std::string::npos);
    EXPECT_EQ(RunTool("reader --clear").status, 0);
}

TEST_F(ReaderToolTest, UsageErrorsChangeNothing) {
    ASSERT_EQ(RunTool("reader Anna").status, 0);
    EXPECT_EQ(RunTool("reader Anna Smith").status, 2);
    EXPECT_EQ(RunTool("reader --bogus").status, 2);
    EXPECT_EQ(RunTool("reader").output, "Anna\n");
}

TEST_F(ReaderToolTest, UnwritableSettingsFailWithStatusOne) {
    // A plain file where the settings folder belongs makes storing fail even for root, whom
    // permission bits would not stop. The temporary stream closes at the end of the statement,
    // before the tool runs.
    std::ofstream(m_home / "Local AppWizard-Generated Applications") << "a file, not a folder";
    EXPECT_EQ(RunTool("reader Anna").status, 1);
    // Nothing can be stored there, so there is nothing to clear either.
    EXPECT_EQ(RunTool("reader --clear").status, 0);
    const ToolRun shown = RunTool("reader");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output, "\n");
}

// The reading record's choice, where the reader reads it at start-up.
TEST_F(ReaderToolTest, RecordOnOffAndShown) {
    EXPECT_EQ(RunTool("record").output, "off\n") << "absent means off";
    EXPECT_EQ(RunTool("record on").status, 0);
    EXPECT_EQ(RunTool("record").output, "on\n");
    EXPECT_NE(SettingsText().find("[Settings]\nRecord=1\n"), std::string::npos) << SettingsText();
    EXPECT_EQ(RunTool("record off").status, 0);
    EXPECT_EQ(RunTool("record").output, "off\n");
    // Off is stored as 0 rather than by removing the key.
    EXPECT_NE(SettingsText().find("[Settings]\nRecord=0\n"), std::string::npos);
    for (const char* bad : {"record yes", "record on off", "record --on"})
        EXPECT_EQ(RunTool(bad).status, 2) << bad;
    EXPECT_EQ(RunTool("record").output, "off\n");
    // Opening the stream truncates the file, so this one value replaces all that the commands
    // stored.
    std::ofstream(m_home / "Local AppWizard-Generated Applications" / "Nimbrel.conf")
        << "[Settings]\nRecord=2\n";
    EXPECT_EQ(RunTool("record").output, "off\n") << "only 1 is on";
}

// Read Along and its page turning, where the reader reads them at start-up.
TEST_F(ReaderToolTest, ReadAlongOnOffTurnAndShown) {
    EXPECT_EQ(RunTool("read-along").output, "Read Along: off\nTurn Pages After: 0\n");
    EXPECT_EQ(RunTool("read-along on --turn 8").status, 0);
    EXPECT_EQ(RunTool("read-along").output, "Read Along: on\nTurn Pages After: 8\n");
    // The match needs both keys directly under the group and in this order; another key stored
    // ahead of or between them would break it.
    EXPECT_NE(SettingsText().find("[Settings]\nRead%20Along=1\nTurn%20Pages%20After=8\n"),
              std::string::npos)
        << SettingsText();
    // The switch and the pause are set separately here: the first call leaves Read Along on, the
    // second leaves the pause at 0.
    EXPECT_EQ(RunTool("read-along --turn 0").status, 0);
    EXPECT_EQ(RunTool("read-along off").status, 0);
    EXPECT_EQ(RunTool("read-along").output, "Read Along: off\nTurn Pages After: 0\n");
    for (const char* bad :
         {"read-along yes", "read-along on off", "read-along --turn", "read-along --turn -1",
          "read-along --turn 3601", "read-along --turn 2s", "read-along --turn 1 --turn 2",
          "read-along on --bogus"})
        EXPECT_EQ(RunTool(bad).status, 2) << bad;
    EXPECT_EQ(RunTool("read-along").output, "Read Along: off\nTurn Pages After: 0\n");
    // Each value is judged by itself: 99999 falls back to 0, while the valid Read Along=1 beside
    // it still counts.
    std::ofstream(m_home / "Local AppWizard-Generated Applications" / "Nimbrel.conf")
        << "[Settings]\nRead%20Along=1\nTurn%20Pages%20After=99999\n";
    EXPECT_EQ(RunTool("read-along").output, "Read Along: on\nTurn Pages After: 0\n")
        << "the reader ignores a pause out of range";
}

// Switch access, where the reader reads it at start-up: the mode, the pace, the keys and the
// bounce time, each left as it was unless given.
TEST_F(ReaderToolTest, SwitchAccessSetAndShown) {
    const auto state = [](const char* mode, int scan, const char* keys, int ignore) {
        return std::string("Switch Access: ") + mode + "\nScan Time: " + std::to_string(scan) +
               "\nSwitch Keys: " + keys + "\nSwitch Ignore Repeats: " + std::to_string(ignore) +
               "\n";
    };
    // The default keys come from the shared settings header, but 1500 and 300 are written out, so
    // a change to either default must be made here too.
    EXPECT_EQ(RunTool("switch").output, state("off", 1500, settings::kSwitchKeys.byDefault, 300));
    EXPECT_EQ(RunTool("switch one --scan-time 1000").status, 0);
    EXPECT_EQ(RunTool("switch").output, state("one", 1000, settings::kSwitchKeys.byDefault, 300));
    EXPECT_NE(SettingsText().find("[Settings]\nScan%20Time=1000\nSwitch%20Access=1\n"),
              std::string::npos)
        << SettingsText();
    // Key names are accepted in any case shown here and by alias, then shown in one spelling: "f5
    // enter" comes back as "F5 Return". The mode and the scan time of 1000 stay.
    EXPECT_EQ(RunTool("switch --keys f5 enter --ignore-repeats 0").status, 0);
    EXPECT_EQ(RunTool("switch two").status, 0);
    EXPECT_EQ(RunTool("switch").output, state("two", 1000, "F5 Return", 0));
    // Covers times just outside the accepted range (499, 10001, 5001), a single key, the same key
    // twice, Escape, and two names quoted into one argument. The query after "switch off" still
    // shows 1000, "F5 Return" and 0, so none of these stored a part.
    for (const char* bad :
         {"switch on", "switch one two", "switch --scan-time 499", "switch --scan-time 10001",
          "switch --scan-time 1.5s", "switch --scan-time", "switch --keys Space",
          "switch --keys Space Space", "switch --keys Space Escape",
          "switch --keys 'Space Return' 1", "switch --keys a b --keys c d",
          "switch --ignore-repeats -1", "switch --ignore-repeats 5001", "switch off --bogus"})
        EXPECT_EQ(RunTool(bad).status, 2) << bad;
    EXPECT_EQ(RunTool("switch off").status, 0);
    EXPECT_EQ(RunTool("switch").output, state("off", 1000, "F5 Return", 0));
    // Mode 3, a scan time of 20 and a lone key each fall back to their default. The repeat time is
    // back at 300 rather than 0 because the rewritten file has no entry for it.
    std::ofstream(m_home / "Local AppWizard-Generated Applications" / "Nimbrel.conf")
        << "[Settings]\nSwitch%20Access=3\nScan%20Time=20\nSwitch%20Keys=Space\n";
    EXPECT_EQ(RunTool("switch").output, state("off", 1500, settings::kSwitchKeys.byDefault, 300))
        << "values the reader would not take read as the defaults";
}

} // namespace

namespace {

// tovaleen-tool voice stores the read-aloud voice and rate beside the reader's name.
using VoiceToolTest = ReaderToolTest;

TEST_F(VoiceToolTest, StoresAndClearsTheVoiceAndTheRate) {
    // The rate starts with a dash, yet must be taken as the value of --rate and not as another
    // option.
    EXPECT_EQ(RunTool("voice 'English (Great Britain)' --rate -0.25").status, 0);
    EXPECT_NE(SettingsText().find("[Settings]\nRate=-0.25\nVoice=English (Great Britain)\n"),
              std::string::npos)
        << SettingsText();
    EXPECT_EQ(RunTool("voice --rate 1").status, 0);
    // Clearing drops only the voice; the rate of 1 set just before must survive it.
    EXPECT_EQ(RunTool("voice --clear").status, 0);
    EXPECT_EQ(SettingsText().find("Voice="), std::string::npos) << SettingsText();
    EXPECT_NE(SettingsText().find("Rate=1\n"), std::string::npos) << SettingsText();
}

TEST_F(VoiceToolTest, RefusesWhatItCannotStore) {
    // The rates 1.5 and -2 are numbers but out of range. --clear is refused together with a voice
    // in either order.
    for (const char* arguments :
         {"--rate 1.5", "--rate -2", "--rate fast", "--rate", "Greek Welsh", "--clear Greek",
          "Greek --clear", "--rate 0 --rate 0", "--loud"}) {
        EXPECT_EQ(RunTool(std::string("voice ") + arguments).status, 2) << arguments;
    }
    EXPECT_EQ(SettingsText(), "");
}

// Listen and keeping its recordings; Listen turned on turns Read Along off, as the reader's
// menu does.
TEST_F(ReaderToolTest, ListenOnOffKeepRecordingsAndShown) {
    EXPECT_EQ(RunTool("listen").output, "Listen: off\nKeep Recordings: off\n");
    // Read Along has to be on first, or the later check that Listen turned it off would pass
    // without proving anything.
    EXPECT_EQ(RunTool("read-along on").status, 0);
    EXPECT_EQ(RunTool("listen on --keep-recordings on").status, 0);
    EXPECT_EQ(RunTool("listen").output, "Listen: on\nKeep Recordings: on\n");
    EXPECT_EQ(RunTool("read-along").output, "Read Along: off\nTurn Pages After: 0\n");
    EXPECT_NE(SettingsText().find("Listen=1\n"), std::string::npos) << SettingsText();
    EXPECT_NE(SettingsText().find("Keep%20Recordings=1\n"), std::string::npos) << SettingsText();
    // Given alone, the option leaves Listen on, just as "listen off" afterwards leaves the
    // recordings choice as it was.
    EXPECT_EQ(RunTool("listen --keep-recordings off").status, 0);
    EXPECT_EQ(RunTool("listen").output, "Listen: on\nKeep Recordings: off\n");
    EXPECT_EQ(RunTool("listen off").status, 0);
    EXPECT_EQ(RunTool("listen").output, "Listen: off\nKeep Recordings: off\n");
    for (const char* bad :
         {"listen yes", "listen on off", "listen --keep-recordings", "listen --keep-recordings yes",
          "listen --keep-recordings on "
          "--keep-recordings off",
          "listen on --bogus"})
        EXPECT_EQ(RunTool(bad).status, 2) << bad;
    // Neither another number nor a word counts as on, so both settings read as off.
    std::ofstream(m_home / "Local AppWizard-Generated Applications" / "Nimbrel.conf")
        << "[Settings]\nListen=2\nKeep%20Recordings=yes\n";
    EXPECT_EQ(RunTool("listen").output, "Listen: off\nKeep Recordings: off\n") << "only 1 is on";
}

} // namespace
