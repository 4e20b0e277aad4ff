/*
 * Checks two ways of holding a moment: COleDateTime, which keeps a count of days in a double
 * together with a status, and ISO timestamps, which go from milliseconds since 1970 to text and
 * back. The tables pair inputs with expected values, and a date is both built from its parts and
 * read back into them. Two tests change state shared by the whole process, the clock function and
 * the TZ variable, and restore it afterwards so that later tests don't inherit it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/DateTime.h"

TEST(COleDateTime, CountsDaysFromThe30thOfDecember1899) {
    struct Case {
        int year, month, day, hour, minute, second;
        double days;
    };
    // The time of day is a fraction added to the day count: 15:07:09 is 54429 seconds, so 54429 /
    // 86400 is added to 37208. This also holds before day zero, where noon on 1 January 1800 is
    // expected as -36521.5.
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {2001, 11, 14, 0, 0, 0, 37209.0},
        {2001, 11, 13, 15, 7, 9, 37208.0 + (15 * 3600 + 7 * 60 + 9) / 86400.0},
        {1800, 1, 1, 12, 0, 0, -36522.0 + 0.5},
    };
    for (const Case& c : cases) {
        COleDateTime date(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(date.GetStatus(), COleDateTime::valid) << c.year;
        // The tolerance of 1e-9 days is about 0.09 milliseconds, so an error of one second would
        // fail.
        EXPECT_NEAR(date.m_dt, c.days, 1e-9) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(date.GetYear(), c.year);
        EXPECT_EQ(date.GetMonth(), c.month);
        EXPECT_EQ(date.GetDay(), c.day);
        EXPECT_EQ(date.GetHour(), c.hour);
        EXPECT_EQ(date.GetMinute(), c.minute);
        EXPECT_EQ(date.GetSecond(), c.second);
    }
}

TEST(COleDateTime, ImpossibleDatesAreInvalid) {
    struct Case {
        int year, month, day;
        bool valid;
    };
    // The accepted years run from 100 to 9999, with both ends tested from either side. 2000 is a
    // leap year because 400 divides it; 1900 is not.
    const Case cases[] = {
        {0, 1, 1, false},     {2001, 13, 1, false}, {2001, 2, 31, false}, {2001, 2, 29, false},
        {2000, 2, 29, true},  {1900, 2, 29, false}, {2001, 0, 1, false},  {2001, 1, 0, false},
        {9999, 12, 31, true}, {10000, 1, 1, false}, {100, 1, 1, true},    {99, 12, 31, false},
    };
    for (const Case& c : cases) {
        COleDateTime date;
        // The value is valid before this call, so an invalid status afterwards must come from the
        // rejected date.
        const int result = date.SetDateTime(c.year, c.month, c.day, 0, 0, 0);
        EXPECT_EQ(result == 0, c.valid) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(date.GetStatus() == COleDateTime::valid, c.valid);
    }
    // A fresh value is the zero date, marked valid.
    EXPECT_EQ(COleDateTime().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(COleDateTime().m_dt, 0.0);
}

TEST(COleDateTime, FormatsInTheCLocale) {
    COleDateTime start(2001, 11, 13, 15, 7, 9);
    EXPECT_EQ(start.Format("Program started at %I:%M:%S%p %A  %B %d  %Y"),
              "Program started at 03:07:09PM Tuesday  November 13  2001");
    // Midnight must read as 12 on the twelve-hour clock, not 00.
    EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).Format("%A %I%p"), "Saturday 12AM");
}

TEST(COleDateTime, CurrentTimeComesFromTheClockSeam) {
    // 2001-11-13 15:07:09 UTC, read as local time.
    auto previous = platform::SetClock([]() -> long long { return 1005664029; });
    // The clock is put back right after this one reading, before anything is checked.
    COleDateTime now = COleDateTime::GetCurrentTime();
    platform::SetClock(previous);
    EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
    // The hour is left out because it depends on the machine's zone; a zone offset by whole hours
    // leaves minutes and seconds alone.
    EXPECT_EQ(now.GetMinute(), 7);
    EXPECT_EQ(now.GetSecond(), 9);
    COleDateTime later = COleDateTime(2001, 11, 13, 15, 49, 35);
    EXPECT_NEAR((later - COleDateTime(2001, 11, 13, 15, 7, 9)).GetTotalSeconds(), 2546.0, 1e-6);
}

// The record's time stamps: local time with milliseconds and the zone's offset, read back to
// the same moment whatever the zone.
TEST(IsoTimestamp, LocalTimeWithMillisecondsAndOffsetRoundTrips) {
    const char* const previous = std::getenv("TZ");
    // Copied before the loop because setenv may invalidate the pointer that getenv returned;
    // afterwards that pointer is only tested for null.
    const std::string saved = previous ? previous : "";
    // POSIX zone strings count westwards, so "CET-1" is one hour ahead of UTC and gives +01:00.
    // The -1 case needs rounding down: it belongs to the last second of 1969 with 999
    // milliseconds, not to second zero.
    const struct {
        const char* zone;
        long long milliseconds;
        const char* text;
    } cases[] = {
        {"CET-1", 1797583267123LL, "2026-12-18T09:41:07.123+01:00"},
        {"UTC0", 1797583267000LL, "2026-12-18T08:41:07.000+00:00"},
        {"<-0330>3:30", 1797583267999LL, "2026-12-18T05:11:07.999-03:30"},
        {"UTC0", -1LL, "1969-12-31T23:59:59.999+00:00"},
    };
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        EXPECT_EQ(platform::LocalIsoTimestamp(c.milliseconds), c.text) << c.zone;
        long long read = 0;
        EXPECT_TRUE(platform::ParseIsoTimestamp(c.text, read)) << c.text;
        EXPECT_EQ(read, c.milliseconds) << c.text;
    }
    // A variable that was not set is removed again, since an empty TZ is not the same as none.
    previous ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
}

TEST(IsoTimestamp, ReadsOnlyWholeTimestamps) {
    long long read = 0;
    // The fraction may be missing and Z may stand for a zero offset.
    ASSERT_TRUE(platform::ParseIsoTimestamp("2026-12-18T08:41:07Z", read));
    EXPECT_EQ(read, 1797583267000LL);
    for (const char* text : {"", "2026-12-18T08:41:07", "2026-12-18T08:41:07.1+01:00",
                             "2026-12-18 08:41:07.123+01:00", "2026-02-29T08:41:07.123+01:00",
                             "2026-12-18T24:00:00.000+01:00", "2026-12-18T08:41:07.123+01:00x",
                             "2026-12-18T08:41:07.123+1:00", "2026-13-18T08:41:07.123Z"})
        EXPECT_FALSE(platform::ParseIsoTimestamp(text, read)) << text;
}
