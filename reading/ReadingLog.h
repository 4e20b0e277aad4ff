#pragma once
// The reading log "dededu.log": its entry texts, the elapsed-time text and the three moments at
// which the reading view writes it. Each group of entries opens the file in the working
// directory of the moment, appends and closes it, so no handle stays open between groups.

#include <functional>

#include "book/Book.h"
#include "platform/DateTime.h"
#include "platform/StdioFile.h"
#include "platform/String.h"

// Hours, then two-digit minutes and seconds: 0:42:26, 27:46:40, -1:59:59.
void FormatElapsed(CString& text, COleDateTimeSpan span);

namespace readinglog {

constexpr const char* kFileName = "dededu.log";
constexpr const char* kOpenFailed = "Unable to open log file - this will not affect performance";

// Each entry is one line with its "\n".
CString ProgramStartEntry(const COleDateTime& time);
CString ReaderEntry(const CString& userName);
CString CommentEntry(const CString& comment);
CString ReadingTimeEntry(COleDateTimeSpan readingTime);
CString BookOpenedEntry(const CString& path, const COleDateTime& time);
CString ActiveTimeEntry(COleDateTimeSpan activeTime);
CString ExitEntry(const COleDateTime& time);

// One group of entries: the log opened for appending on construction, closed by Close() or the
// destructor. A group whose open, any write or close failed counts as not written.
class LogGroup {
public:
    LogGroup();
    ~LogGroup();
    LogGroup(const LogGroup&) = delete;
    LogGroup& operator=(const LogGroup&) = delete;

    bool IsOpen() const { return m_file.IsOpen(); }
    void Write(const CString& entry);
    // True when the group was opened, written and closed without error.
    bool Close();

private:
    CStdioFile m_file;
    bool m_failed = false;
};

// Shows the feedback dialog; returns IDOK with the reader's comment in `comment`, or another
// result (IDCANCEL) when there is no comment to write.
using FeedbackFunction = std::function<int(CString& comment)>;

// The initial update: takes the start time, then writes the program start and reader entries.
// A group that fails shows the warning.
void WriteStartGroup(const CString& userName, COleDateTime& timeStart);

// File Open: the closing record of the loaded book (when there is one), then `openBook` (the
// open dialog and the load, nonzero when a new book is loaded), then the book-opened entry.
// Groups that fail are skipped silently. Returns the result of `openBook`.
int OpenBookWithLog(const Book& book, COleDateTime& timeBookOpened,
                    const FeedbackFunction& askFeedback, const std::function<int()>& openBook);

// The pieces of OpenBookWithLog, for callers that need them apart.
void WriteClosingRecordBeforeOpen(const COleDateTime& timeBookOpened,
                                  const FeedbackFunction& askFeedback);
void WriteBookOpenedGroup(const CString& path, COleDateTime& timeBookOpened);

// The view's destruction: the closing record of the loaded book (its dialog shown while the log
// is open, so it counts as reading time), the active time and the exit. When the log can't be
// opened the warning is shown and nothing else happens; a failed write or close warns too.
void WriteExitGroup(const Book& book, const COleDateTime& timeStart,
                    const COleDateTime& timeBookOpened, const FeedbackFunction& askFeedback);

} // namespace readinglog
