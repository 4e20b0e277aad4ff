#pragma once
// Reads a reading log back into one record per book reading, for the companion tool's summary.
// The program itself never reads its log.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace readinglog {

struct Reading {
    std::string reader; // empty when unnamed or when the run's start is in another log
    std::string bookPath;
    std::string openedAt;                 // ISO 8601 local time, as "2001-11-13T15:09:41"
    std::optional<long long> secondsOpen; // none when the log ends before the reading time
    std::optional<std::string> comment;   // none when the feedback was cancelled
    std::string programStart;             // ISO 8601 local time; empty when not in this log
    int line = 0; // the reading-time entry, or the book-opened entry without one
};

struct LogProblem {
    int line;
    std::string text;
    const char* reason;
};

struct LogContents {
    std::vector<Reading> readings;
    std::vector<LogProblem> problems; // lines that fit no entry, skipped
};

namespace detail {
class Parser;
}

// Reads a log line by line, handing on each reading and each skipped line as soon as it is
// known, so that a log of any length takes memory only for the free text that may yet become a
// comment (at most 1 MiB of it: older free text than that fits no entry).
class LogReader {
public:
    using ReadingSink = std::function<void(Reading&&)>;
    using ProblemSink = std::function<void(LogProblem&&)>;
    LogReader(ReadingSink reading, ProblemSink problem);
    ~LogReader();
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // The next line, without its line end.
    void Line(std::string_view line);
    // The next line could not be read: it is skipped, for `reason`.
    void Skip(const char* reason);
    // After the last line.
    void Finish();

private:
    std::unique_ptr<detail::Parser> m_parser;
    int m_number = 0;
};

// Lines end in LF or CR LF; a last line without an end counts too.
LogContents ParseLog(std::string_view text);

} // namespace readinglog
