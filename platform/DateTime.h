#pragma once
// Dates as days since midnight at the start of 30 December 1899, with a validity status.

#include "platform/String.h"

class COleDateTimeSpan {
public:
    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    double GetTotalDays() const { return m_span; }
    double GetTotalSeconds() const { return m_span * 86400.0; }

    double m_span = 0.0;
};

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(int year, int month, int day, int hour, int minute, int second) {
        SetDateTime(year, month, day, hour, minute, second);
    }

    // Years 100 to 9999 are accepted, as the framework's date type does. Returns 0 and marks
    // the value valid on success; an impossible date (year 0, month 13, 31 February) gives 1,
    // the value 0 and the status invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    // The local clock in whole seconds, read through the clock seam.
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday

    // strftime conversions in the "C" locale, whatever the user's locale.
    CString Format(const char* format) const;

    friend COleDateTimeSpan operator-(const COleDateTime& a, const COleDateTime& b) {
        return COleDateTimeSpan(a.m_dt - b.m_dt);
    }

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    struct Parts {
        int year, month, day, hour, minute, second, weekday;
    };
    bool Split(Parts& parts) const;
};

namespace platform {
// The clock behind COleDateTime::GetCurrentTime: seconds since the Unix epoch, read as local
// time. Tests install their own; nullptr restores the system clock.
using ClockFunction = long long (*)();
ClockFunction SetClock(ClockFunction clock);

// A moment to the millisecond: milliseconds since the Unix epoch.
using MillisecondClockFunction = long long (*)();
// The clock behind NowMilliseconds; tests install their own, nullptr restores the system clock.
MillisecondClockFunction SetMillisecondClock(MillisecondClockFunction clock);
long long NowMilliseconds();

// The moment as local time in ISO 8601 with milliseconds and the offset from UTC:
// 2026-12-18T09:41:07.123+01:00.
CString LocalIsoTimestamp(long long milliseconds);
// The moment that such a text names (an offset or "Z" is required); false when the text is
// anything else or names an impossible date or time.
bool ParseIsoTimestamp(const CString& text, long long& milliseconds);
} // namespace platform
