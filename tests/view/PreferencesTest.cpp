// Preferences without its window: every setting it holds round-trips with tovaleen-tool both
// ways, values outside their range are refused with the reason and write nothing, and only
// what was changed is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "support/RunTool.h"
#include "view/Preferences.h"

namespace fs = std::filesystem;

namespace {

// Qt fixes the settings folder at its first use, so the scratch home is set before any test;
// the tool run from a test reads the same one.
class ScratchHome : public testing::Environment {
public:
    void SetUp() override {
        // The process number gives each run a folder of its own, so tests running side by side do
        // not clear each other's settings.
        home = fs::temp_directory_path() / ("tovaleen-preferences-" + std::to_string(::getpid()));
        fs::remove_all(home);
        // A real folder for the shelf setting, with a space in its name so that quoting matters.
        fs::create_directories(home / "class books");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(home); }

    // Set in SetUp and empty before it; anything that builds a path from it has to run later.
    static inline fs::path home;
};

// Google Test owns the environment and deletes it. The variable is there so that the registration
// runs during static initialization, before the tests start.
const auto* const scratchHome = testing::AddGlobalTestEnvironment(new ScratchHome);

// Reads and writes through a settings store opened anew for each call, so a test sees what was
// stored, and compares it with what the tool reports from its own process.
class PreferencesTest : public testing::Test {
protected:
    // Also called in the middle of a test, wherever a step must begin from the defaults again.
    void SetUp() override { fs::remove_all(ScratchHome::home / "config"); }

    static CPreferences Load() {
        return CPreferences::Load(CSettings(kSettingsRegistryKey, kSettingsApplication));
    }
    // Gives back the outcome instead of checking it, because some tests expect the save to fail
    // and look at the reason.
    static platform::Outcome Save(const CPreferences& preferences) {
        CSettings store(kSettingsRegistryKey, kSettingsApplication);
        return preferences.Save(store);
    }
    // The answer keeps the line break the tool ends it with; a setting that is unset gives "\n"
    // alone.
    static std::string Tool(const std::string& name) {
        return RunTool("settings " + Quoted(name)).output;
    }
};

// One entry: the value the tool stores and shows, and the same value as Preferences holds it.
struct RoundTrip {
    const char* name;
    // The text as the tool takes and prints it: "0" or "1" for a switch, "150" for a text size
    // held as the number 150.
    std::string stored;
    std::function<void(PreferenceValues&)> set;
    // Must be false for the defaults, or the round trip would prove nothing; the test checks that
    // first.
    std::function<bool(const PreferenceValues&)> holds;
};

// A function and not a constant table, because the shelf folder's path is known only once
// ScratchHome has been set up.
std::vector<RoundTrip> RoundTrips() {
    const std::string folder = (ScratchHome::home / "class books").string();
    using V = PreferenceValues;
    // Each value differs from its default: switches that start off are turned on, and the two that
    // start on are turned off. The shelf lambdas capture the folder by value, since the local
    // variable is gone when they run.
    return {
        {settings::kUserName.name, "Anna Lee", [](V& v) { v.userName = "Anna Lee"; },
         [](const V& v) { return v.userName == "Anna Lee"; }},
        {settings::kReadAloud.name, "1", [](V& v) { v.readAloud = true; },
         [](const V& v) { return v.readAloud; }},
        {settings::kReadAlong.name, "1", [](V& v) { v.readAlong = true; },
         [](const V& v) { return v.readAlong; }},
        {settings::kVoice.name, "English (Great Britain)",
         [](V& v) { v.voice = "English (Great Britain)"; },
         [](const V& v) { return v.voice == "English (Great Britain)"; }},
        {settings::kRate.name, "-0.25", [](V& v) { v.rate = "-0.25"; },
         [](const V& v) { return v.rate == "-0.25"; }},
        {settings::kTurnPagesAfter.name, "3600", [](V& v) { v.turnPagesAfter = "3600"; },
         [](const V& v) { return v.turnPagesAfter == "3600"; }},
        {settings::kListen.name, "1", [](V& v) { v.listen = true; },
         [](const V& v) { return v.listen; }},
        {settings::kKeepRecordings.name, "1", [](V& v) { v.keepRecordings = true; },
         [](const V& v) { return v.keepRecordings; }},
        // Fit Pictures is on unless turned off.
        {settings::kFitPictures.name, "0", [](V& v) { v.fitPictures = false; },
         [](const V& v) { return !v.fitPictures; }},
        {settings::kTextSize.name, "150", [](V& v) { v.textSize = 150; },
         [](const V& v) { return v.textSize == 150; }},
        {settings::kFullScreen.name, "1", [](V& v) { v.fullScreen = true; },
         [](const V& v) { return v.fullScreen; }},
        // Ask for Feedback is on unless turned off.
        {settings::kAskForFeedback.name, "0", [](V& v) { v.askForFeedback = false; },
         [](const V& v) { return !v.askForFeedback; }},
        {settings::kRecord.name, "1", [](V& v) { v.record = true; },
         [](const V& v) { return v.record; }},
        {settings::kBookshelfAtStart.name, "1", [](V& v) { v.bookshelfAtStart = true; },
         [](const V& v) { return v.bookshelfAtStart; }},
        {settings::kShelf.name, folder, [folder](V& v) { v.shelfFolders = {CString(folder)}; },
         [folder](const V& v) { return v.shelfFolders == std::vector<CString>{CString(folder)}; }},
        {settings::kLockForAChild.name, "1", [](V& v) { v.lockForAChild = true; },
         [](const V& v) { return v.lockForAChild; }},
        {settings::kSwitchAccess.name, "2", [](V& v) { v.switchAccess = 2; },
         [](const V& v) { return v.switchAccess == 2; }},
        {settings::kScanTime.name, "2500", [](V& v) { v.scanTime = "2500"; },
         [](const V& v) { return v.scanTime == "2500"; }},
    };
}

// Every entry but the listening models' folder, a setting of tovaleen-tool score alone.
TEST_F(PreferencesTest, EveryEntryOfTheTableHasARoundTrip) {
    // Begins with the one entry that is excused, so that it counts as covered.
    std::set<std::string> covered = {settings::kListeningModels.name};
    for (const RoundTrip& trip : RoundTrips())
        covered.insert(trip.name);
    // Goes through the settings table, not the round trips: an entry added there without a round
    // trip fails here by name.
    for (const settings::AnyEntry& entry : settings::kEntries)
        EXPECT_TRUE(covered.contains(settings::NameOf(entry))) << settings::NameOf(entry);
}

TEST_F(PreferencesTest, WhatTheToolStoresPreferencesShowsAndTheOtherWayRound) {
    for (const RoundTrip& trip : RoundTrips()) {
        SCOPED_TRACE(trip.name);
        // Clears what the entry before has stored. Listen and Read along are both in the table,
        // and a leftover 1 of one would get in the way of the other.
        SetUp();
        EXPECT_FALSE(trip.holds(Load().values)) << "the default is another value";
        ASSERT_EQ(RunTool("settings " + Quoted(trip.name) + " " + Quoted(trip.stored)).status, 0);
        EXPECT_TRUE(trip.holds(Load().values));

        // Cleared again for the way back. If the tool's value were still stored, setting the same
        // one would be no change and Save would have nothing to write.
        SetUp();
        CPreferences preferences = Load();
        trip.set(preferences.values);
        ASSERT_TRUE(Save(preferences).ok());
        EXPECT_EQ(Tool(trip.name), trip.stored + "\n");
        // Loaded afresh, so this reads the store and not the object that was just saved.
        EXPECT_TRUE(trip.holds(Load().values));
    }
}

// The commands of the tool that keep one setting each read what Preferences wrote.
TEST_F(PreferencesTest, TheToolsOwnCommandsReadWhatPreferencesWrote) {
    CPreferences preferences = Load();
    preferences.values.userName = "Anna";
    preferences.values.record = true;
    preferences.values.readAlong = true;
    preferences.values.turnPagesAfter = "7";
    preferences.values.shelfFolders = {CString((ScratchHome::home / "class books").string())};
    ASSERT_TRUE(Save(preferences).ok());
    EXPECT_EQ(RunTool("reader").output, "Anna\n");
    EXPECT_EQ(RunTool("record").output, "on\n");
    // This command prints more than one value, so the ends of its lines are looked for and the
    // words before them left open.
    EXPECT_NE(RunTool("read-along").output.find(": on\n"), std::string::npos);
    EXPECT_NE(RunTool("read-along").output.find(": 7\n"), std::string::npos);
    EXPECT_EQ(RunTool("shelf list").output, (ScratchHome::home / "class books").string() + "\n");
}

// One value that must be refused, with the item the refusal has to name.
struct Refused {
    // Names the case in the trace when a check fails.
    const char* what;
    std::function<void(PreferenceValues&)> set;
    CPreferences::Item item;
    // Null where the wording is not checked; the item is compared in each case.
    const char* reason;
};

TEST_F(PreferencesTest, RefusesValuesOutsideTheirRangeWithTheReasonAndWritesNothing) {
    using V = PreferenceValues;
    using Item = CPreferences::Item;
    // The numbers lie just past the edges where that matters: 3601 above 3600, 499 below 500,
    // 10001 above 10000. The huge one does not fit in 32 bits and must be refused, not cut down to
    // something in range.
    const Refused cases[] = {
        {"rate above 1", [](V& v) { v.rate = "1.5"; }, Item::Rate,
         "Speaking rate must be a number from -1 to 1."},
        {"rate below -1", [](V& v) { v.rate = "-2"; }, Item::Rate, nullptr},
        {"rate in words", [](V& v) { v.rate = "fast"; }, Item::Rate, nullptr},
        {"rate empty", [](V& v) { v.rate = ""; }, Item::Rate, nullptr},
        {"turn below 0", [](V& v) { v.turnPagesAfter = "-1"; }, Item::TurnPagesAfter,
         "Turn pages after must be a whole number from 0 to 3600 seconds (0: never)."},
        {"turn past an hour", [](V& v) { v.turnPagesAfter = "3601"; }, Item::TurnPagesAfter,
         nullptr},
        {"turn not whole", [](V& v) { v.turnPagesAfter = "2.5"; }, Item::TurnPagesAfter, nullptr},
        {"turn huge", [](V& v) { v.turnPagesAfter = "99999999999"; }, Item::TurnPagesAfter,
         nullptr},
        {"text size between", [](V& v) { v.textSize = 110; }, Item::TextSize,
         "Text size must be 100, 125, 150, 200 or 300 percent."},
        {"name of two lines", [](V& v) { v.userName = "Anna\nLee"; }, Item::UserName,
         "Your name must be one line of text."},
        {"voice of two lines", [](V& v) { v.voice = "a\rb"; }, Item::Voice, nullptr},
        {"empty folder", [](V& v) { v.shelfFolders = {CString()}; }, Item::ShelfFolders, nullptr},
        {"scan too quick", [](V& v) { v.scanTime = "499"; }, Item::ScanTime,
         "Scan time must be a whole number from 500 to 10000 milliseconds."},
        {"scan past ten seconds", [](V& v) { v.scanTime = "10001"; }, Item::ScanTime, nullptr},
        {"listen while reading along",
         [](V& v) {
             // Each is a good value alone; the pair is what is refused, so the case sets both.
             v.listen = true;
             v.readAlong = true;
         },
         Item::Listen, "Listen and Read along can't both be on: the voice would be heard."},
    };
    const std::string before = RunTool("settings").output;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded anew for each case, so the bad value of one cannot cause the refusal of the next.
        CPreferences preferences = Load();
        preferences.values.record = true; // a good value beside the bad one is not written either
        c.set(preferences.values);
        const std::optional<CPreferences::Refusal> refusal = preferences.Check();
        // Fatal, because the refusal is read through in the lines that follow.
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->item, c.item);
        if (c.reason) {
            EXPECT_EQ(refusal->reason, c.reason);
        }
        // Save is called in spite of the refusal: it must check for itself and fail with the same
        // reason, so a caller that leaves out Check still writes nothing bad.
        const platform::Outcome saved = Save(preferences);
        EXPECT_FALSE(saved.ok());
        EXPECT_EQ(saved.reason(), refusal->reason.str());
    }
    // Compared once after all the cases: a single write by any of them, the good value of record
    // included, would show.
    EXPECT_EQ(RunTool("settings").output, before);
}

// The edges of each range are taken.
TEST_F(PreferencesTest, TakesTheEdgesOfEachRange) {
    // One object serves all three loops. Each leaves a good value behind, so a refusal in a later
    // loop can only come from the value just set.
    CPreferences preferences = Load();
    // "-0" is in the list because it is a number within the range, though oddly written.
    for (const char* rate : {"-1", "1", "0.5", "-0"}) {
        preferences.values.rate = rate;
        EXPECT_FALSE(preferences.Check().has_value()) << rate;
    }
    for (const char* seconds : {"0", "3600"}) {
        preferences.values.turnPagesAfter = seconds;
        EXPECT_FALSE(preferences.Check().has_value()) << seconds;
    }
    // Goes through the table of sizes itself, so a size added there must be taken by Check as
    // well.
    for (const int percent : settings::kTextSizes) {
        preferences.values.textSize = percent;
        EXPECT_FALSE(preferences.Check().has_value()) << percent;
    }
}

// What was left alone keeps what the store holds: an unset Bookshelf at Start stays unset, and
// a value the tool wrote while the dialog was open is not written over.
TEST_F(PreferencesTest, WritesOnlyWhatChanged) {
    // Loaded before the tool writes, as when the dialog is already open: this object holds the
    // default text size, and the store then gets 200.
    CPreferences preferences = Load();
    ASSERT_EQ(RunTool("settings " + Quoted(settings::kTextSize.name) + " 200").status, 0);
    // The one change, from the default of on, so the one setting Save should write.
    preferences.values.fitPictures = false;
    ASSERT_TRUE(Save(preferences).ok());
    EXPECT_EQ(Tool(settings::kBookshelfAtStart.name), "\n");
    // The object still has the size it loaded, which counts as unchanged. Were all values written,
    // the 200 would be lost.
    EXPECT_EQ(Tool(settings::kTextSize.name), "200\n");
    EXPECT_EQ(Tool(settings::kFitPictures.name), "0\n");
}

// Both stored on by hand: the reader reads along and does not listen, and so does Preferences;
// saved untouched, the store keeps what it holds.
TEST_F(PreferencesTest, ListenStoredBesideReadAlongShowsAsTheReaderTakesIt) {
    for (const char* name : {settings::kListen.name, settings::kReadAlong.name})
        ASSERT_EQ(RunTool("settings " + Quoted(name) + " 1").status, 0);
    CPreferences preferences = Load();
    // Loading settles the conflict by dropping listen. With both on, Check would refuse values the
    // person never touched.
    EXPECT_FALSE(preferences.values.listen);
    EXPECT_TRUE(preferences.values.readAlong);
    ASSERT_TRUE(Save(preferences).ok());
    // Off is what was loaded, so it is no change and is not written: the 1 stored by hand stays,
    // though Preferences shows Listen as off.
    EXPECT_EQ(Tool(settings::kListen.name), "1\n");
}

// A file where the store's folder belongs: nothing can be written there, by anyone.
TEST_F(PreferencesTest, AStoreThatCannotBeWrittenFailsWithWhere) {
    // The folder above has to exist before a file can be put into it.
    fs::create_directories(ScratchHome::home / "config");
    // The stream is a temporary, closed at the end of this statement, so the file is in place
    // before the store is opened. A file in the way stops even an administrator, whom missing
    // write permission would not.
    std::ofstream(ScratchHome::home / "config" / kSettingsRegistryKey) << "not a folder";
    CPreferences preferences = Load();
    // Loading has gone through with the defaults; this change gives Save something to write, and
    // so a way to fail.
    preferences.values.record = true;
    const platform::Outcome saved = Save(preferences);
    EXPECT_FALSE(saved.ok());
    // The reason has to hold the name of the blocked path, so that the person can find it.
    EXPECT_NE(saved.reason().find(kSettingsRegistryKey), std::string::npos) << saved.reason();
}

} // namespace
