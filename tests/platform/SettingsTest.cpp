/*
 * Runs CSettings and CRecentFileList against real files in a scratch folder, so the tests can
 * check both what the API returns and which bytes land on disk. A global environment points
 * XDG_CONFIG_HOME at that folder before the tests run, and each test starts by deleting the
 * store's own folder inside it. Tests write through the settings object, or plant a file by hand,
 * and then read back through the API or straight from the file. The recent-file tests build on the
 * same fixture, since their lists are saved in the same store.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/Settings.h"

namespace fs = std::filesystem;

namespace {

// Qt fixes the settings folder at its first use, so the scratch home is set before any test.
class ScratchConfigHome : public testing::Environment {
public:
    void SetUp() override {
        // The process id gives two runs at the same time a folder each, so neither wipes the
        // other's files.
        home = fs::temp_directory_path() / ("tovaleen-settings-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(home); }

    static inline fs::path home;
};

// Registers during static initialisation, ahead of RUN_ALL_TESTS. googletest takes ownership of
// the environment and deletes it, so nothing here may.
const auto* const scratchHome = testing::AddGlobalTestEnvironment(new ScratchConfigHome);

constexpr const char* kDededu = "Software\\Dededu";

class SettingsTest : public testing::Test {
protected:
    // googletest builds the fixture, and with it the settings member, before it calls SetUp, so
    // the folder is removed while a store object already exists.
    void SetUp() override { fs::remove_all(Folder()); }

    static fs::path Folder() { return ScratchConfigHome::home / kSettingsRegistryKey; }
    static fs::path File() { return Folder() / (std::string(kSettingsApplication) + ".conf"); }

    static std::string FileText() {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteFile(const std::string& text) {
        fs::create_directories(Folder());
        std::ofstream(File(), std::ios::binary) << text;
    }

    CSettings settings{kSettingsRegistryKey, kSettingsApplication};
};

TEST_F(SettingsTest, FirstRunGivesDefaults) {
    EXPECT_EQ(settings.GetProfileString(kDededu, "User Name"), "");
    EXPECT_EQ(settings.GetProfileString(kDededu, "User Name", "nobody"), "nobody");
    EXPECT_EQ(settings.GetProfileInt("Settings", "PreviewPages", 1), 1);
    EXPECT_FALSE(fs::exists(File())) << "reading must not create the store";
}

TEST_F(SettingsTest, ReaderNameLivesInTheNativeFileUnderTheProgramRoot) {
    ASSERT_TRUE(settings.WriteProfileString(kDededu, "User Name", "Anna"));
    EXPECT_EQ(settings.GetLocation(), File().string());
    const std::string text = FileText();
    // Section and key names are percent-encoded in the file: the backslash, byte 5C, becomes %5C
    // and the blank becomes %20.
    EXPECT_NE(text.find("[Software%5CDededu]"), std::string::npos) << text;
    EXPECT_NE(text.find("User%20Name=Anna"), std::string::npos) << text;

    // Another store object on the same root, as the reader is to the tool, sees it.
    CSettings other(kSettingsRegistryKey, kSettingsApplication);
    EXPECT_EQ(other.GetProfileString(kDededu, "User Name"), "Anna");
    CSettings elsewhere(kSettingsRegistryKey, "Other");
    EXPECT_EQ(elsewhere.GetProfileString(kDededu, "User Name"), "");
}

TEST_F(SettingsTest, AwkwardTextsRoundTripUnchanged) {
    // Among these are characters that INI syntax gives a meaning, such as the comma, equals sign,
    // semicolon, quote and brackets, as well as outer blanks and bytes outside ASCII.
    const char* texts[] = {"",           "Smith, John", "a=b",     "semi;colon",
                           "  padded  ", "back\\sl",    "quo\"te", "#not comment",
                           "Zo\xc3\xab", "[group]",     "a/b"};
    for (const char* text : texts) {
        ASSERT_TRUE(settings.WriteProfileString(kDededu, "User Name", text)) << text;
        // The default matches none of the texts, so a lost value shows up even when the text
        // written was empty.
        EXPECT_EQ(settings.GetProfileString(kDededu, "User Name", "default"), text);
    }
}

TEST_F(SettingsTest, HandEditedCommaValueIsNotLost) {
    // Qt's INI reader splits an unquoted value at its commas into a list, so the parts have to be
    // joined again for the caller.
    WriteFile("[Software%5CDededu]\nUser%20Name=Smith, John\n");
    EXPECT_EQ(settings.GetProfileString(kDededu, "User Name"), "Smith, John");
}

TEST_F(SettingsTest, NullValueRemovesEntryAndNullEntryRemovesSection) {
    ASSERT_TRUE(settings.WriteProfileString(kDededu, "User Name", "Anna"));
    ASSERT_TRUE(settings.WriteProfileString(kDededu, "Other", "kept"));
    ASSERT_TRUE(settings.WriteProfileString("Settings", "PreviewPages", "2"));

    // Null deletes the entry, unlike an empty text, which is stored as a value.
    ASSERT_TRUE(settings.WriteProfileString(kDededu, "User Name", nullptr));
    EXPECT_EQ(settings.GetProfileString(kDededu, "User Name", "absent"), "absent");
    EXPECT_EQ(settings.GetProfileString(kDededu, "Other"), "kept");

    ASSERT_TRUE(settings.WriteProfileString(kDededu, nullptr, nullptr));
    EXPECT_EQ(settings.GetProfileString(kDededu, "Other", "absent"), "absent");
    EXPECT_EQ(settings.GetProfileInt("Settings", "PreviewPages", 1), 2);

    // Removing what is not there is no failure.
    EXPECT_TRUE(settings.WriteProfileString(kDededu, "User Name", nullptr));
    EXPECT_FALSE(settings.WriteProfileString(nullptr, "User Name", "x"));
}

TEST_F(SettingsTest, IntegersReadOnlyFromWholeNumbers) {
    ASSERT_TRUE(settings.WriteProfileInt("Settings", "PreviewPages", -7));
    EXPECT_EQ(settings.GetProfileInt("Settings", "PreviewPages", 1), -7);

    // Blanks around a number are allowed, but trailing letters, a hex prefix or no digits at all
    // give the default, 99. The largest 32-bit int, 2147483647, is still read, while 99999999999
    // does not fit and gives the default, not a clamped or wrapped number.
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"42", 42},    {" 3 ", 3},          {"abc", 99},  {"", 99},
                 {"12abc", 99}, {"99999999999", 99}, {"0x10", 99}, {"2147483647", 2147483647}};
    for (const auto& c : cases) {
        ASSERT_TRUE(settings.WriteProfileString("Settings", "PreviewPages", c.text));
        EXPECT_EQ(settings.GetProfileInt("Settings", "PreviewPages", 99), c.expected) << c.text;
    }
}

TEST_F(SettingsTest, StoreThatCannotBeWrittenFailsQuietly) {
    // A file where the store's folder should be: nothing can be created under it.
    fs::remove_all(Folder());
    std::ofstream(Folder()) << "not a folder";
    EXPECT_FALSE(settings.WriteProfileString(kDededu, "User Name", "Anna"));
    EXPECT_FALSE(settings.WriteProfileInt("Settings", "PreviewPages", 2));
    EXPECT_EQ(settings.GetProfileString(kDededu, "User Name", "default"), "default");
    fs::remove(Folder());

    // A folder where the store's file should be.
    fs::create_directories(File());
    EXPECT_FALSE(settings.WriteProfileString(kDededu, "User Name", "Anna"));
    EXPECT_EQ(settings.GetProfileString(kDededu, "User Name"), "");

    // Once the obstacle is gone the same store works again.
    fs::remove(File());
    EXPECT_TRUE(settings.WriteProfileString(kDededu, "User Name", "Anna"));
    EXPECT_EQ(settings.GetProfileString(kDededu, "User Name"), "Anna");
}

TEST_F(SettingsTest, GarbledStoreIsNeitherTrustedNorOverwritten) {
    // The length is given because the text holds a zero byte, where a plain C string would end.
    const std::string garbled("[Software%5CDededu]\nUser%20Name=Anna\n\x00\xff[[[\n=\n", 42);
    WriteFile(garbled);
    // The Anna line is well formed and stands ahead of the damage, yet it is not used: one bad
    // part makes the whole store unreadable.
    EXPECT_EQ(settings.GetProfileString(kDededu, "User Name", "default"), "default");
    CRecentFileList list(4);
    list.ReadList(settings);
    EXPECT_EQ(list.GetCount(), 0);

    EXPECT_FALSE(settings.WriteProfileString(kDededu, "User Name", "Bob"));
    list.Add("/b/1.ubk");
    EXPECT_FALSE(list.WriteList(settings));
    EXPECT_EQ(FileText(), garbled);
}

class RecentFileListTest : public SettingsTest {
protected:
    static std::vector<std::string> Files(const CRecentFileList& list) {
        std::vector<std::string> files;
        for (int i = 0; i < list.GetCount(); ++i)
            files.push_back(list[i].str());
        return files;
    }
};

TEST_F(RecentFileListTest, AddKeepsNewestFirstUniqueAndCapped) {
    using Files_ = std::vector<std::string>;
    CRecentFileList list(4);
    for (const char* path : {"/b/1.ubk", "/b/2.ubk", "/b/3.ubk", "/b/1.ubk"})
        list.Add(path);
    // The second /b/1.ubk moves the existing entry to the front instead of adding one.
    EXPECT_EQ(Files(list), (Files_{"/b/1.ubk", "/b/3.ubk", "/b/2.ubk"}));

    // The same file named another way is the same entry.
    list.Add("/b/x/../2.ubk");
    EXPECT_EQ(Files(list), (Files_{"/b/2.ubk", "/b/1.ubk", "/b/3.ubk"}));

    list.Add("/b/4.ubk");
    list.Add("/b/5.ubk");
    // Adding 4 fills the list as 4, 2, 1, 3; adding 5 then pushes out 3, the oldest.
    EXPECT_EQ(Files(list), (Files_{"/b/5.ubk", "/b/4.ubk", "/b/2.ubk", "/b/1.ubk"}));

    list.Add("");
    list.Add(nullptr);
    // Four entries have indexes 0 to 3, so 4 and -1 are both out of range and change nothing.
    list.Remove(4);
    list.Remove(-1);
    EXPECT_EQ(list.GetCount(), 4);
    list.Remove(1);
    EXPECT_EQ(Files(list), (Files_{"/b/5.ubk", "/b/2.ubk", "/b/1.ubk"}));
}

TEST_F(RecentFileListTest, RelativePathIsStoredInFull) {
    CRecentFileList list(4);
    list.Add("book.ubk");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].str(), (fs::current_path() / "book.ubk").string());
    list.Add((fs::current_path() / "book.ubk").c_str());
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(RecentFileListTest, WriteThenReadRoundTripsAndDropsStaleSlots) {
    CRecentFileList list(4);
    for (const char* path : {"/b/1.ubk", "/b/2.ubk", "/b/3.ubk"})
        list.Add(path);
    ASSERT_TRUE(list.WriteList(settings));
    // Slots count from 1, with the newest file first.
    EXPECT_EQ(settings.GetProfileString("Recent File List", "File1"), "/b/3.ubk");

    CRecentFileList loaded(4);
    loaded.ReadList(settings);
    EXPECT_EQ(Files(loaded), Files(list));

    loaded.Remove(0);
    loaded.Remove(0);
    // One entry is left, so the write must delete File2 and File3; otherwise the next load would
    // bring removed files back.
    ASSERT_TRUE(loaded.WriteList(settings));
    EXPECT_EQ(settings.GetProfileString("Recent File List", "File2", "gone"), "gone");
    EXPECT_EQ(settings.GetProfileString("Recent File List", "File3", "gone"), "gone");
    // ReadList replaces what the list held: its three entries give way to the one stored.
    list.ReadList(settings);
    EXPECT_EQ(Files(list), std::vector<std::string>{"/b/1.ubk"});
}

TEST_F(RecentFileListTest, ReadSkipsGapsRepeatsAndSlotsBeyondTheLimit) {
    // The limit of 4 counts slots, not entries kept: File2 is empty and File3 repeats File1, yet
    // File5 is not read to fill the room.
    WriteFile("[Recent%20File%20List]\nFile1=/b/1.ubk\nFile2=\nFile3=/b/1.ubk\nFile4=/b/4.ubk\n"
              "File5=/b/5.ubk\n");
    CRecentFileList list(4);
    list.ReadList(settings);
    EXPECT_EQ(Files(list), (std::vector<std::string>{"/b/1.ubk", "/b/4.ubk"}));

    CRecentFileList none(0);
    none.ReadList(settings);
    none.Add("/b/1.ubk");
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(RecentFileListTest, UnwritableStoreReportsFailure) {
    std::ofstream(Folder()) << "not a folder";
    CRecentFileList list(4);
    list.Add("/b/1.ubk");
    EXPECT_FALSE(list.WriteList(settings));
    // Loading from a store with nothing to give still empties the list, so the entry added above
    // is gone.
    list.ReadList(settings);
    EXPECT_EQ(list.GetCount(), 0);
    fs::remove(Folder());
}

} // namespace
