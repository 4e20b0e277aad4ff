/*
 * Converts between calendar dates, fractional day counts and ISO 8601 texts. The conversions meet
 * in daysFromCivil and civilFromDays, which count from 1970-01-01; COleDateTime shifts that count
 * by kUnixEpochDay to its own zero date. SetDateTime packs a checked date into one double, and
 * Split unpacks it for the getters and Format. The current time comes through two replaceable
 * function pointers shared by the whole process. LocalIsoTimestamp and ParseIsoTimestamp work in
 * whole milliseconds and bypass the double.
 */
#include "platform/DateTime.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <locale.h>
#include <string>

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Days from 1970-01-01 back to the zero date, 1899-12-30.
constexpr long kUnixEpochDay = 25569;

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table directly; both callers test it earlier in
// the same condition.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day comes last and shifts no other month; January
    // and February belong to the year before.
    y -= m <= 2;
    // The bias of 399 makes the division round down for negative years, which keeps yoe within 0
    // to 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, 1 March gives 0 and 29 February gives 337 + 28 = 365.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of daysFromCivil. Day 0 becomes 719468: era 4, day 135080 of it, year 369 of the era
// and day 306 counted from 1 March, hence 1 January 1970.
void civilFromDays(long z, int& year, int& month, int& day) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing. Day 1460, the last of the first four years, gives
    // 1459 / 365 = 3, where a plain division would already give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

long long systemClock() {
    return static_cast<long long>(std::time(nullptr));
}

platform::ClockFunction g_clock = systemClock;

long long systemMillisecondClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

platform::MillisecondClockFunction g_millisecondClock = systemMillisecondClock;

std::tm localTime(std::time_t time) {
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    return local;
}

// Floor division, so that moments before 1970 keep their milliseconds positive.
long long floorDiv(long long value, long long divisor) {
    // Division rounds toward zero, so one is taken off when a remainder is left and the signs
    // differ: -1 by 1000 gives 0 - 1 = -1.
    return value / divisor - (value % divisor != 0 && (value < 0) != (divisor < 0));
}

} // namespace

// The parts are summed without range checks, so 0 days and 36 hours make 1.5.
COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
    : m_span(static_cast<double>(days) +
             (hours * 3600.0 + minutes * 60.0 + seconds) / kSecondsPerDay) {}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    const bool possible = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                          day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 &&
                          minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    if (!possible) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const long days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kUnixEpochDay;
    // Noon on 1 January 1970 is stored as 0 + 25569 + 0.5 = 25569.5.
    m_dt = static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
    m_status = valid;
    return 0;
}

COleDateTime COleDateTime::GetCurrentTime() {
    const std::tm local = localTime(static_cast<std::time_t>(g_clock()));
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

bool COleDateTime::Split(Parts& parts) const {
    if (m_status != valid || !std::isfinite(m_dt))
        return false;
    // Whole seconds, rounded, so that 0.99999 of a second never shows as the previous one.
    const double totalSeconds = std::floor(m_dt * kSecondsPerDay + 0.5);
    // Rounding down keeps the time of day positive before the zero date: -0.25 is -21600 seconds,
    // so day -1 and 64800 seconds, 18:00 on 29 December 1899.
    const double wholeDays = std::floor(totalSeconds / kSecondsPerDay);
    // The limit, some 27,000 years either way, keeps the conversions to long and int below in
    // range.
    if (std::fabs(wholeDays) > 1e7)
        return false;
    const long days = static_cast<long>(wholeDays);
    const long seconds = static_cast<long>(totalSeconds - wholeDays * kSecondsPerDay);
    civilFromDays(days - kUnixEpochDay, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds % 3600 / 60);
    parts.second = static_cast<int>(seconds % 60);
    // The zero date, 30 December 1899, was a Saturday.
    parts.weekday = static_cast<int>(((days % 7) + 7 + 6) % 7); // 0 = Sunday
    return true;
}

// Like the other getters, splits the value anew and answers -1 when Split refuses it.
int COleDateTime::GetYear() const {
    Parts p{};
    return Split(p) ? p.year : -1;
}
int COleDateTime::GetMonth() const {
    Parts p{};
    return Split(p) ? p.month : -1;
}
int COleDateTime::GetDay() const {
    Parts p{};
    return Split(p) ? p.day : -1;
}
int COleDateTime::GetHour() const {
    Parts p{};
    return Split(p) ? p.hour : -1;
}
int COleDateTime::GetMinute() const {
    Parts p{};
    return Split(p) ? p.minute : -1;
}
int COleDateTime::GetSecond() const {
    Parts p{};
    return Split(p) ? p.second : -1;
}
// Split counts Sunday as 0, hence the one added: day 0, a Saturday, gives 7.
int COleDateTime::GetDayOfWeek() const {
    Parts p{};
    return Split(p) ? p.weekday + 1 : -1;
}

CString COleDateTime::Format(const char* format) const {
    Parts p{};
    if (!Split(p))
        return CString("Invalid DateTime");
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    tm.tm_wday = p.weekday;
    // Negative means that it is unknown whether daylight saving time applies.
    tm.tm_isdst = -1;
    char buffer[512];
    size_t length = 0;
#if defined(_WIN32)
    static _locale_t cLocale = _create_locale(LC_ALL, "C");
    length = _strftime_l(buffer, sizeof buffer, format, &tm, cLocale);
#else
    // Created on the first call and kept; passing it explicitly leaves the process-wide locale
    // untouched.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    length = strftime_l(buffer, sizeof buffer, format, &tm, cLocale);
#endif
    return CString(buffer, static_cast<int>(length));
}

// Hands back the clock it replaces, so a caller can reinstall that one afterwards.
platform::ClockFunction platform::SetClock(ClockFunction clock) {
    ClockFunction previous = g_clock;
    g_clock = clock ? clock : systemClock;
    return previous;
}

platform::MillisecondClockFunction platform::SetMillisecondClock(MillisecondClockFunction clock) {
    MillisecondClockFunction previous = g_millisecondClock;
    g_millisecondClock = clock ? clock : systemMillisecondClock;
    return previous;
}

long long platform::NowMilliseconds() {
    return g_millisecondClock();
}

CString platform::LocalIsoTimestamp(long long milliseconds) {
    const long long seconds = floorDiv(milliseconds, 1000);
    // Stays within 0 to 999 because the seconds were rounded down: -1 ms is second -1 and
    // millisecond 999.
    const int millisecond = static_cast<int>(milliseconds - seconds * 1000);
    const std::tm local = localTime(static_cast<std::time_t>(seconds));
    // The offset is what the local calendar reading is ahead of UTC.
    const long long localSeconds =
        (daysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                       static_cast<unsigned>(local.tm_mday)) *
         86400LL) +
        local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    const long long offsetMinutes = (localSeconds - seconds) / 60;
    // The sign is printed separately, so hours and minutes come from the magnitude: -330 becomes
    // 330 and prints as -05:30.
    const long long offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02lld:%02lld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, millisecond, offsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return CString(text);
}

namespace {

// Reads `count` decimal digits at `at`; false when any is missing.
bool digits(const std::string& text, size_t at, size_t count, int& value) {
    // Checked before any character is read, so a text that is too short fails here.
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool separator(const std::string& text, size_t at, char expected) {
    return at < text.size() && text[at] == expected;
}

// The offset from UTC at `at` in minutes: "Z", or a sign with hours and minutes.
bool utcOffset(const std::string& text, size_t at, int& minutes) {
    // Both forms must end the text exactly, so anything trailing is refused; the size is tested
    // before text[at] is read.
    if (text.size() == at + 1 && text[at] == 'Z') {
        minutes = 0;
        return true;
    }
    int hours = 0, mins = 0;
    if (text.size() != at + 6 || (text[at] != '+' && text[at] != '-') ||
        !digits(text, at + 1, 2, hours) || !separator(text, at + 3, ':') ||
        !digits(text, at + 4, 2, mins) || hours > 23 || mins > 59)
        return false;
    minutes = (text[at] == '-' ? -1 : 1) * (hours * 60 + mins);
    return true;
}

} // namespace

// Fields are read at fixed positions and `milliseconds` is written only on success.
bool platform::ParseIsoTimestamp(const CString& timestamp, long long& milliseconds) {
    const std::string& text = timestamp.str();
    int year, month, day, hour, minute, second, millisecond = 0, offset = 0;
    if (!digits(text, 0, 4, year) || !separator(text, 4, '-') || !digits(text, 5, 2, month) ||
        !separator(text, 7, '-') || !digits(text, 8, 2, day) || !separator(text, 10, 'T') ||
        !digits(text, 11, 2, hour) || !separator(text, 13, ':') || !digits(text, 14, 2, minute) ||
        !separator(text, 16, ':') || !digits(text, 17, 2, second))
        return false;
    size_t at = 19;
    if (separator(text, at, '.')) {
        // A fraction must have exactly three digits; a fourth would stand where the offset is
        // expected and fail there.
        if (!digits(text, at + 1, 3, millisecond))
            return false;
        at += 4;
    }
    if (!utcOffset(text, at, offset))
        return false;
    // Only upper limits are needed for the time, as the digits read carry no sign.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    const long long days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The offset is subtracted to reach UTC: 09:41 at +01:00 is 08:41.
    const long long seconds =
        days * 86400LL + hour * 3600LL + minute * 60LL + second - offset * 60LL;
    // The fraction is added before 1970 too, mirroring LocalIsoTimestamp: second -1 with .999
    // gives -1.
    milliseconds = seconds * 1000 + millisecond;
    return true;
}
