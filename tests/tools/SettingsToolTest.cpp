// tovaleen-tool settings: every entry of the table listed, one shown, stored, cleared; a value an
// entry does not take is refused with what it takes, and nothing is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a folder of its own under the system's temporary directory, with XDG_CONFIG_HOME
// set to a folder inside it, so that entries are stored and read there. The tests then run the
// settings command and compare its exit status, output and error text with the entries table.
// Because what one run stores is what the next one reads, the order of the runs within a test
// matters.
class SettingsToolTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart; tests in one process
        // reuse the same path, so it is emptied both before and after each.
        m_home =
            fs::temp_directory_path() / ("tovaleen-settings-tool-" + std::to_string(::getpid()));
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        ::setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_home);
    }
    ToolResult Run(const std::string& arguments) const { return RunToolIn(m_home, arguments); }
    // Quoted because names may hold a space: Text Size must reach the tool as one argument.
    static std::string Named(const char* name) { return "settings " + Quoted(name); }
    fs::path m_home;
};

// The expected text is built in the table's order and compared whole, so a missing, extra or
// reordered line fails.
TEST_F(SettingsToolTest, ListsEveryEntryWithTheValueTheReaderTakes) {
    std::string expected;
    for (const settings::AnyEntry& entry : settings::kEntries) {
        const std::string name = settings::NameOf(entry);
        // The defaults: flags 1 or 0, an unset flag and empty texts empty, an empty list nothing.
        if (name == settings::kShelf.name)
            continue;
        std::string value;
        // An entry not named in this chain is expected to show 0, so a new entry with another
        // default needs a branch here. An empty text still gets its line, the name and an equals
        // sign.
        if (name == settings::kTextSize.name)
            value = "100";
        else if (name == settings::kScanTime.name)
            value = "1500";
        else if (name == settings::kAskForFeedback.name || name == settings::kFitPictures.name)
            value = "1";
        else if (name != settings::kUserName.name && name != settings::kVoice.name &&
                 name != settings::kBookshelfAtStart.name &&
                 name != settings::kListeningModels.name)
            value = "0";
        expected += name + "=" + value + "\n";
    }
    const ToolResult listed = Run("settings");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, expected);
}

TEST_F(SettingsToolTest, StoresShowsAndClearsAnEntryWhateverTheCaseOfItsName) {
    EXPECT_EQ(Run("settings 'text SIZE' 300").status, 0);
    EXPECT_EQ(Run(Named(settings::kTextSize.name)).output, "300\n");
    EXPECT_EQ(Run("settings Shelf /srv/one '/srv/two books'").status, 0);
    EXPECT_EQ(Run("settings shelf").output, "/srv/one\n/srv/two books\n");
    // In the full listing a list repeats its name for each item, while shown alone it gives the
    // bare items.
    EXPECT_NE(Run("settings").output.find("Shelf=/srv/one\nShelf=/srv/two books\n"),
              std::string::npos);
    // Clearing brings back the default, 100, not an empty value.
    EXPECT_EQ(Run(Named(settings::kTextSize.name) + " --clear").status, 0);
    EXPECT_EQ(Run(Named(settings::kTextSize.name)).output, "100\n");
}

TEST_F(SettingsToolTest, RefusesWhatAnEntryDoesNotTakeAndWritesNothing) {
    struct Case {
        std::string arguments;
        int status;
        // Null where only some error text is required, not its exact words.
        const char* error;
    };
    // The values sit just outside what is taken: 1.01 is barely past 1, and ' 5' fails for its
    // leading space though 5 is in range. In the user name, the shell's printf makes a real line
    // break between the two words.
    const Case cases[] = {
        {Named(settings::kTextSize.name) + " 110", 1,
         "tovaleen-tool settings: Text Size must be 100, 125, 150, 200 or 300\n"},
        {Named(settings::kRate.name) + " 1.01", 1,
         "tovaleen-tool settings: Rate must be a number from -1 to 1\n"},
        {Named(settings::kTurnPagesAfter.name) + " ' 5'", 1,
         "tovaleen-tool settings: Turn Pages After must be a whole number from 0 to 3600\n"},
        {Named(settings::kRecord.name) + " on", 1,
         "tovaleen-tool settings: Record must be 1 or 0\n"},
        {Named(settings::kRecord.name) + " 1 0", 1, nullptr},
        {Named(settings::kUserName.name) + " \"$(printf 'Anna\\nLee')\"", 1,
         "tovaleen-tool settings: User Name must be one line of text\n"},
        {Named(settings::kShelf.name) + " /srv ''", 1, nullptr},
        {"settings Colour red", 1, "tovaleen-tool settings: there is no setting named Colour\n"},
    };
    const std::string before = Run("settings").output;
    for (const Case& c : cases) {
        const ToolResult run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        if (c.error) {
            EXPECT_EQ(run.errors, c.error) << c.arguments;
        } else {
            EXPECT_NE(run.errors, "") << c.arguments;
        }
    }
    EXPECT_EQ(Run("settings").output, before);
    // Catches a write that the listing would not show, such as a default stored explicitly.
    EXPECT_FALSE(fs::exists(m_home / "config" / kSettingsRegistryKey)) << "nothing was written";
}

} // namespace
