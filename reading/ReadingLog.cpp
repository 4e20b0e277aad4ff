#include "reading/ReadingLog.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "platform/Modal.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
// A whole number of seconds can come out of the multiplication a hair below itself; the nudge
// keeps truncation from dropping it to the second before.
constexpr double kSecondsNudge = 5.787037037037037e-06;
constexpr double kHoursPerSecond = 0.0002777777777777778;
constexpr double kMinutesPerSecond = 0.016666666666666666;

// Truncates toward zero to 32 bits; a span beyond that range (or not a number) is clamped
// first, since converting such a double is undefined.
long WholeSeconds(double days) {
    const double seconds = days * kSecondsPerDay + kSecondsNudge;
    if (std::isnan(seconds))
        return 0;
    if (seconds >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (seconds <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<long>(static_cast<std::int32_t>(seconds));
}

const char* const kTimeStamp = "%I:%M:%S%p %A  %B %d  %Y\n";

} // namespace

void FormatElapsed(CString& text, COleDateTimeSpan span) {
    const long s = WholeSeconds(span.GetTotalDays());
    // Products in double, so that 3600 × h can't overflow a 32-bit long at the range's edge.
    const long h = static_cast<long>(std::floor(s * kHoursPerSecond));
    const long m = static_cast<long>(std::floor((s - 3600.0 * h) * kMinutesPerSecond));
    const long c = static_cast<long>(s - 60.0 * m - 3600.0 * h);
    char buffer[64];
    if (m < 10 && c < 10)
        std::snprintf(buffer, sizeof buffer, "%ld:0%1ld:0%1ld", h, m, c);
    else if (m < 10)
        std::snprintf(buffer, sizeof buffer, "%ld:0%1ld:%2ld", h, m, c);
    else if (c < 10)
        std::snprintf(buffer, sizeof buffer, "%ld:%2ld:0%1ld", h, m, c);
    else
        std::snprintf(buffer, sizeof buffer, "%ld:%2ld:%2ld", h, m, c);
    text = buffer;
}

namespace readinglog {

namespace {

CString ElapsedEntry(const char* label, COleDateTimeSpan span) {
    CString elapsed;
    FormatElapsed(elapsed, span);
    return label + elapsed + "\n";
}

CString Stamped(const char* label, const COleDateTime& time) {
    return label + time.Format(kTimeStamp);
}

void WarnOpenFailed() {
    AfxMessageBox(kOpenFailed, MB_ICONWARNING);
}

// A group of its own; true when it reached the file whole.
bool WriteGroup(std::initializer_list<CString> entries) {
    LogGroup log;
    for (const CString& entry : entries)
        log.Write(entry);
    return log.Close();
}

} // namespace

CString ProgramStartEntry(const COleDateTime& time) {
    return Stamped("Program started at ", time);
}
CString ReaderEntry(const CString& userName) {
    return "User:" + userName + "\n";
}
CString CommentEntry(const CString& comment) {
    return comment + "\n";
}
CString ReadingTimeEntry(COleDateTimeSpan readingTime) {
    return ElapsedEntry("Book opened for ", readingTime);
}
CString BookOpenedEntry(const CString& path, const COleDateTime& time) {
    return "File: " + path + Stamped(" opened at ", time);
}
CString ActiveTimeEntry(COleDateTimeSpan activeTime) {
    return ElapsedEntry("Program active for ", activeTime);
}
CString ExitEntry(const COleDateTime& time) {
    return Stamped("Program exited at ", time);
}

// A shared folder may hold a pipe, a device or a link under the log's name: only a regular file
// of that name is appended to, and the rest count as a log that can't be opened.
LogGroup::LogGroup() {
    // Whether it opened is asked of IsOpen when the group is written.
    static_cast<void>(m_file.Open(kFileName, CStdioFile::modeWrite | CStdioFile::modeCreate |
                                                 CStdioFile::modeNoTruncate | CStdioFile::typeText |
                                                 CStdioFile::modeNoFollow));
}

LogGroup::~LogGroup() {
    Close();
}

void LogGroup::Write(const CString& entry) {
    if (!m_file.WriteString(entry))
        m_failed = true;
}

bool LogGroup::Close() {
    if (!m_file.IsOpen())
        return false;
    // Closed here rather than by the file object, so that an error flushing the last entries
    // counts against the group.
    FILE* stream = m_file.m_pStream;
    m_file.m_pStream = nullptr;
    const bool closed = std::fclose(stream) == 0;
    return closed && !m_failed;
}

void WriteStartGroup(const CString& userName, COleDateTime& timeStart) {
    timeStart = COleDateTime::GetCurrentTime();
    if (!WriteGroup({ProgramStartEntry(timeStart), ReaderEntry(userName)}))
        WarnOpenFailed();
}

void WriteClosingRecordBeforeOpen(const COleDateTime& timeBookOpened,
                                  const FeedbackFunction& askFeedback) {
    // Measured before the dialog: the time spent on the comment is not reading time.
    const COleDateTimeSpan readingTime = COleDateTime::GetCurrentTime() - timeBookOpened;
    CString comment;
    if (askFeedback(comment) == IDOK)
        WriteGroup({CommentEntry(comment)});
    WriteGroup({ReadingTimeEntry(readingTime)});
}

void WriteBookOpenedGroup(const CString& path, COleDateTime& timeBookOpened) {
    timeBookOpened = COleDateTime::GetCurrentTime();
    WriteGroup({BookOpenedEntry(path, timeBookOpened)});
}

int OpenBookWithLog(const Book& book, COleDateTime& timeBookOpened,
                    const FeedbackFunction& askFeedback, const std::function<int()>& openBook) {
    if (!book.m_bNoBook)
        WriteClosingRecordBeforeOpen(timeBookOpened, askFeedback);
    const int loaded = openBook();
    if (loaded)
        WriteBookOpenedGroup(book.m_strPath, timeBookOpened);
    return loaded;
}

void WriteExitGroup(const Book& book, const COleDateTime& timeStart,
                    const COleDateTime& timeBookOpened, const FeedbackFunction& askFeedback) {
    LogGroup log;
    if (!log.IsOpen()) {
        WarnOpenFailed();
        return;
    }
    if (!book.m_bNoBook) {
        CString comment;
        if (askFeedback(comment) == IDOK)
            log.Write(CommentEntry(comment));
        log.Write(ReadingTimeEntry(COleDateTime::GetCurrentTime() - timeBookOpened));
    }
    const COleDateTime exitTime = COleDateTime::GetCurrentTime();
    log.Write(ActiveTimeEntry(exitTime - timeStart));
    log.Write(ExitEntry(exitTime));
    if (!log.Close())
        WarnOpenFailed();
}

} // namespace readinglog
