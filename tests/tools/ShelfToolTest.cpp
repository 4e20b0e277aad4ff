/*
 * Runs the tool's shelf command to add, list and remove folders, and checks the exit status and
 * the printed list. The list is kept between runs in a settings home that belongs to the test, so
 * each run sees what earlier ones stored. Status 1 means that the folder is not there or not on
 * the list, and 2 a wrong command line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

// A settings home of its own, and two folders to put on the shelf.
class ShelfToolTest : public testing::Test {
protected:
    void SetUp() override {
        m_home = fs::temp_directory_path() / ("tovaleen-shelf-tool-" + std::to_string(::getpid()));
        fs::remove_all(m_home);
        // The space in the name shows whether paths with spaces survive being stored and listed.
        fs::create_directories(m_home / "class one");
        // The settings home "config" is not made here, so the first folder added has to work
        // without it.
        fs::create_directories(m_home / "two");
        ::setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_home);
    }
    fs::path m_home;
};

TEST_F(ShelfToolTest, AddListAndRemoveFolders) {
    const std::string one = (m_home / "class one").string();
    const std::string two = (m_home / "two").string();
    EXPECT_EQ(RunTool("shelf list").output, "");
    // The slash at the end is dropped: the list below shows the path without it.
    EXPECT_EQ(RunTool("shelf add '" + one + "/'").status, 0);
    // A relative name is stored as its absolute path, and a folder is on the list once.
    EXPECT_EQ(RunShell("cd " + Quoted(m_home.string()) + " && " + TOVALEEN_TOOL + " shelf add two")
                  .status,
              0);
    // This path leads back to the folder just added, so it must not give a second entry.
    EXPECT_EQ(RunTool("shelf add '" + two + "/../two'").status, 0);
    const ToolRun listed = RunTool("shelf list");
    EXPECT_EQ(listed.status, 0);
    // Folders are listed one to a line, in the order they were added.
    EXPECT_EQ(listed.output, one + "\n" + two + "\n");

    EXPECT_EQ(RunTool("shelf remove '" + one + "'").status, 0);
    EXPECT_EQ(RunTool("shelf list").output, two + "\n");
}

TEST_F(ShelfToolTest, RefusesWhatIsNoFolderOrNotOnTheListAndBadUsage) {
    std::ofstream(m_home / "file") << "x";
    struct Case {
        std::string arguments;
        int status;
    };
    // The folder "two" exists but was never added, so removing it gives 1; a missing or unknown
    // action gives 2.
    const Case cases[] = {
        {"shelf add '" + (m_home / "missing").string() + "'", 1},
        {"shelf add '" + (m_home / "file").string() + "'", 1},
        {"shelf remove '" + (m_home / "two").string() + "'", 1},
        {"shelf", 2},
        {"shelf list extra", 2},
        {"shelf add", 2},
        {"shelf put '" + (m_home / "two").string() + "'", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunTool(c.arguments).status, c.status) << c.arguments;
    // No refused command may have put anything on the list.
    EXPECT_EQ(RunTool("shelf list").output, "");
}

} // namespace
