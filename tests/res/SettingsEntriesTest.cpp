// The settings table: what a stored value reads as, entry by entry.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "res/SettingsEntries.h"

namespace {

using namespace settings;

// A refused number is replaced by the default, not moved to the nearest allowed one: 301 reads as
// 100, not 300. For the text size, lying between the limits isn't enough either, since 110 reads
// as 100 while 125 is kept.
TEST(SettingsEntries, StoredNumbersOutsideAnEntrysValuesReadAsItsDefault) {
    struct Case {
        const IntEntry& entry;
        int stored;
        int read;
    };
    const Case cases[] = {
        {kTextSize, 100, 100},      {kTextSize, 125, 125},    {kTextSize, 300, 300},
        {kTextSize, 110, 100},      {kTextSize, 99, 100},     {kTextSize, 301, 100},
        {kTextSize, 0, 100},        {kTextSize, -125, 100},   {kTextSize, INT_MAX, 100},
        {kTurnPagesAfter, 0, 0},    {kTurnPagesAfter, 1, 1},  {kTurnPagesAfter, 3600, 3600},
        {kTurnPagesAfter, 3601, 0}, {kTurnPagesAfter, -1, 0}, {kTurnPagesAfter, INT_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidInt(c.entry, c.stored), c.read) << c.entry.name << " " << c.stored;
}

// ValidInt falls back on the default when it refuses a number, so a default that its own entry
// refused would bring an invalid value in by that very path.
TEST(SettingsEntries, EveryDefaultIsAValueItsEntryTakes) {
    for (const IntEntry* entry : {&kTextSize, &kTurnPagesAfter})
        EXPECT_TRUE(IsValid(*entry, entry->byDefault)) << entry->name;
    // The default goes out as text and back. std::to_string writes six decimals, so a default that
    // needs more would not compare equal.
    EXPECT_EQ(ParseReal(kRate, std::to_string(kRate.byDefault)), kRate.byDefault);
}

// The record and full screen are on for 1 alone; the View menu's other flags, the bookshelf
// and the feedback box for anything but 0, as they always were read.
TEST(SettingsEntries, FlagsReadAsTheyAlwaysWere) {
    struct Case {
        const FlagEntry& entry;
        int stored;
        bool on;
    };
    // Stored 0 and 1 read alike under both rules; the rows with 2, 5, 7 and -1 tell them apart.
    // kListen and kKeepRecordings go by 1 alone as well.
    const Case cases[] = {
        {kRecord, 1, true},           {kRecord, 0, false},
        {kRecord, 2, false},          {kRecord, -1, false},
        {kFullScreen, 1, true},       {kFullScreen, 2, false},
        {kFitPictures, 1, true},      {kFitPictures, 0, false},
        {kFitPictures, 2, true},      {kReadAloud, -1, true},
        {kReadAloud, 0, false},       {kReadAlong, 7, true},
        {kReadAlong, 0, false},       {kBookshelfAtStart, 0, false},
        {kBookshelfAtStart, 1, true}, {kBookshelfAtStart, 5, true},
        {kAskForFeedback, 1, true},   {kAskForFeedback, 0, false},
        {kAskForFeedback, 2, true},   {kListen, 1, true},
        {kListen, 2, false},          {kKeepRecordings, 1, true},
        {kKeepRecordings, 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidFlag(c.entry, c.stored), c.on) << c.entry.name << " " << c.stored;
    // The number that stands for an absent entry is read like a stored one, so it has to suit the
    // entry's own rule: for kReadAloud a -1 would read as on.
    for (const FlagEntry* entry :
         {&kRecord, &kFullScreen, &kReadAloud, &kReadAlong, &kListen, &kKeepRecordings})
        EXPECT_FALSE(ValidFlag(*entry, entry->absent)) << entry->name << " is off while absent";
    EXPECT_TRUE(ValidFlag(kAskForFeedback, kAskForFeedback.absent)) << "the box shows at first";
    EXPECT_TRUE(ValidFlag(kFitPictures, kFitPictures.absent)) << "pictures show whole at first";
}

// Absent, the bookshelf's flag is left to the shelf; the others are never unset.
TEST(SettingsEntries, OnlyTheBookshelfAtStartIsLeftUnsetWhenAbsent) {
    EXPECT_TRUE(IsUnset(kBookshelfAtStart, kBookshelfAtStart.absent));
    EXPECT_FALSE(IsUnset(kBookshelfAtStart, 0));
    EXPECT_FALSE(IsUnset(kBookshelfAtStart, 1));
    // The entry decides, not the number alone, so comparing a value with kUnset is not enough to
    // call it unset.
    EXPECT_FALSE(IsUnset(kReadAloud, kUnset)) << "a stored -1 is on for Read Aloud";
}

TEST(SettingsEntries, ARateIsADecimalFromMinusOneToOne) {
    struct Case {
        const char* stored;
        double read; // the default when it is not a rate
        bool valid;
    };
    const Case cases[] = {
        {"0", 0, true},     {"-1", -1, true},   {"1", 1, true},     {"-0.25", -0.25, true},
        {".5", 0.5, true},  {"", 0, false},     {"1.01", 0, false}, {"-1.5", 0, false},
        {"+0.5", 0, false}, {"0.5 ", 0, false}, {" 0.5", 0, false}, {"0,5", 0, false},
        {"nan", 0, false},  {"inf", 0, false},  {"fast", 0, false}, {"1e-1", 0.1, true},
    };
    for (const Case& c : cases) {
        // The default is 0 here, so the value read can't tell a stored "0" from a refused text;
        // only the optional can.
        EXPECT_EQ(ParseReal(kRate, c.stored).has_value(), c.valid) << '"' << c.stored << '"';
        EXPECT_DOUBLE_EQ(ValidReal(kRate, c.stored), c.read) << '"' << c.stored << '"';
    }
}

} // namespace
