#include "reading/LogReader.h"

#include <cstdio>
#include <deque>
#include <memory>

#include "platform/DateTime.h"

// The grammar. Entries are recognised by their fixed texts; everything else is free text.
// A comment is free text, possibly several lines, so the rule is: the free-text lines that
// stand directly before a reading-time entry ("Book opened for ...") are that reading's comment,
// provided a book was opened ("File: ... opened at ...") earlier in the same run. Free text
// anywhere else fits no entry and is reported. A line that begins like an entry but does not
// parse as one is free text too, so a reader may write "Book opened for my son" as a comment.
// The reader entry ("User:...") is recognised only right after a program start entry.
// Groups go to the log of the working directory of the moment, so a log may begin with a book
// opened by a run whose start is in another folder's log: its reader and start stay unknown.

namespace readinglog {
namespace {

const char* const kNotAnEntry = "not a reading-log entry";
const char* const kNoBook = "reading time with no book opened before it";
// Longer than any comment typed into the feedback box.
constexpr size_t kMaxCommentBytes = 1024 * 1024;

const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

std::optional<std::string_view> After(std::string_view line, std::string_view prefix) {
    if (line.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return line.substr(prefix.size());
}

// Reads `count` decimal digits (at least one and at most `count` when `exact` is false).
bool Digits(std::string_view& text, size_t count, bool exact, int& value) {
    size_t used = 0;
    value = 0;
    while (used < count && used < text.size() && text[used] >= '0' && text[used] <= '9')
        value = value * 10 + (text[used++] - '0');
    if (used == 0 || (exact && used != count))
        return false;
    text.remove_prefix(used);
    return true;
}

bool Literal(std::string_view& text, std::string_view literal) {
    if (text.substr(0, literal.size()) != literal)
        return false;
    text.remove_prefix(literal.size());
    return true;
}

// One of `names`; its index in `index`.
template <size_t N> bool Name(std::string_view& text, const char* const (&names)[N], int& index) {
    for (size_t i = 0; i < N; ++i)
        if (Literal(text, names[i])) {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}

// "%I:%M:%S%p %A  %B %d  %Y" in the "C" locale, as ISO 8601; the weekday must match the date.
std::optional<std::string> TimeStamp(std::string_view text) {
    int hour, minute, second, weekday, month, day, year;
    if (!Digits(text, 2, true, hour) || !Literal(text, ":") || !Digits(text, 2, true, minute) ||
        !Literal(text, ":") || !Digits(text, 2, true, second))
        return std::nullopt;
    const bool pm = Literal(text, "PM");
    if (!pm && !Literal(text, "AM"))
        return std::nullopt;
    if (!Literal(text, " ") || !Name(text, kWeekdays, weekday) || !Literal(text, "  ") ||
        !Name(text, kMonths, month) || !Literal(text, " ") || !Digits(text, 2, true, day) ||
        !Literal(text, "  ") || !Digits(text, 4, false, year) || !text.empty())
        return std::nullopt;
    if (hour < 1 || hour > 12)
        return std::nullopt;
    hour = hour % 12 + (pm ? 12 : 0);
    COleDateTime date;
    if (date.SetDateTime(year, month + 1, day, hour, minute, second) != 0 ||
        date.GetDayOfWeek() != weekday + 1)
        return std::nullopt;
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", year, month + 1, day, hour,
                  minute, second);
    return std::string(iso);
}

// The elapsed text "H:MM:SS", hours possibly negative, as seconds.
std::optional<long long> Elapsed(std::string_view text) {
    const bool negative = Literal(text, "-");
    int hours, minutes, seconds;
    // A 32-bit count of seconds has at most 6 digits of hours.
    if (!Digits(text, 7, false, hours) || !Literal(text, ":") || !Digits(text, 2, true, minutes) ||
        !Literal(text, ":") || !Digits(text, 2, true, seconds) || !text.empty() || minutes > 59 ||
        seconds > 59)
        return std::nullopt;
    return (negative ? -hours : hours) * 3600LL + minutes * 60 + seconds;
}

struct BookOpened {
    std::string path;
    std::string openedAt;
};

std::optional<BookOpened> BookOpenedEntry(std::string_view line) {
    const auto rest = After(line, "File: ");
    if (!rest)
        return std::nullopt;
    // The path may itself hold the words; the stamp is what follows the last of them.
    constexpr std::string_view kOpenedAt = " opened at ";
    const size_t at = rest->rfind(kOpenedAt);
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    const auto stamp = TimeStamp(rest->substr(at + kOpenedAt.size()));
    if (!stamp)
        return std::nullopt;
    return BookOpened{std::string(rest->substr(0, at)), *stamp};
}

} // namespace

namespace detail {

class Parser {
public:
    Parser(LogReader::ReadingSink reading, LogReader::ProblemSink problem)
        : m_reading(std::move(reading)), m_problem(std::move(problem)) {}

    void Line(int number, std::string_view line);
    void Finish() { EndRun(); }
    void Reject(int number, std::string text, const char* reason) {
        m_problem(LogProblem{number, std::move(text), reason});
    }

private:
    struct OpenBook {
        BookOpened entry;
        int line;
        int readings = 0;
    };

    void EndReading(int number, std::string_view line, long long seconds);
    void EndBook();
    void EndRun() {
        EndBook();
        RejectFreeText();
    }
    void RejectFreeText() {
        for (auto& [number, text] : m_freeText)
            Reject(number, std::move(text), kNotAnEntry);
        m_freeText.clear();
        m_freeTextBytes = 0;
    }
    // Free text waits for the reading time that would make it a comment; a run of it longer
    // than any comment is let go from its start, as text that fits no entry.
    void KeepFreeText(int number, std::string_view line) {
        // Each line counts with the blank that joins it to the next in a comment.
        m_freeText.emplace_back(number, std::string(line));
        m_freeTextBytes += line.size() + 1;
        while (m_freeTextBytes > kMaxCommentBytes + 1 && m_freeText.size() > 1) {
            m_freeTextBytes -= m_freeText.front().second.size() + 1;
            Reject(m_freeText.front().first, std::move(m_freeText.front().second), kNotAnEntry);
            m_freeText.pop_front();
        }
    }
    Reading NewReading(int number) const {
        Reading reading;
        reading.reader = m_reader;
        reading.bookPath = m_book->entry.path;
        reading.openedAt = m_book->entry.openedAt;
        reading.programStart = m_programStart;
        reading.line = number;
        return reading;
    }

    LogReader::ReadingSink m_reading;
    LogReader::ProblemSink m_problem;
    std::string m_reader;
    std::string m_programStart;
    bool m_readerNext = false;
    std::optional<OpenBook> m_book;
    std::deque<std::pair<int, std::string>> m_freeText;
    size_t m_freeTextBytes = 0;
};

void Parser::Line(int number, std::string_view line) {
    const bool readerNext = m_readerNext;
    m_readerNext = false;
    if (const auto rest = After(line, "Program started at ")) {
        if (const auto stamp = TimeStamp(*rest)) {
            EndRun();
            m_programStart = *stamp;
            m_reader.clear();
            m_readerNext = true;
            return;
        }
    }
    if (const auto name = After(line, "User:"); name && readerNext) {
        m_reader = std::string(*name);
        return;
    }
    if (auto opened = BookOpenedEntry(line)) {
        EndRun();
        m_book = OpenBook{std::move(*opened), number};
        return;
    }
    if (const auto rest = After(line, "Book opened for ")) {
        if (const auto seconds = Elapsed(*rest)) {
            EndReading(number, line, *seconds);
            return;
        }
    }
    if (const auto rest = After(line, "Program active for "); rest && Elapsed(*rest)) {
        EndRun();
        return;
    }
    if (const auto rest = After(line, "Program exited at "); rest && TimeStamp(*rest)) {
        EndRun();
        m_reader.clear();
        m_programStart.clear();
        return;
    }
    KeepFreeText(number, line);
}

void Parser::EndReading(int number, std::string_view line, long long seconds) {
    if (!m_book) {
        RejectFreeText();
        Reject(number, std::string(line), kNoBook);
        return;
    }
    Reading reading = NewReading(number);
    reading.secondsOpen = seconds;
    if (!m_freeText.empty()) {
        std::string comment;
        for (size_t i = 0; i < m_freeText.size(); ++i)
            comment += (i ? " " : "") + m_freeText[i].second;
        reading.comment = std::move(comment);
        m_freeText.clear();
        m_freeTextBytes = 0;
    }
    m_reading(std::move(reading));
    ++m_book->readings;
}

// A book whose run ended without its reading time still shows as opened.
void Parser::EndBook() {
    if (m_book && m_book->readings == 0)
        m_reading(NewReading(m_book->line));
    m_book.reset();
}

} // namespace detail

LogReader::LogReader(ReadingSink reading, ProblemSink problem)
    : m_parser(std::make_unique<detail::Parser>(std::move(reading), std::move(problem))) {}

LogReader::~LogReader() = default;

void LogReader::Line(std::string_view line) {
    m_parser->Line(++m_number, line);
}

void LogReader::Skip(const char* reason) {
    m_parser->Reject(++m_number, std::string(), reason);
}

void LogReader::Finish() {
    m_parser->Finish();
}

LogContents ParseLog(std::string_view text) {
    LogContents contents;
    LogReader reader([&contents](Reading&& reading) { contents.readings.push_back(reading); },
                     [&contents](LogProblem&& problem) { contents.problems.push_back(problem); });
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        reader.Line(line);
    }
    reader.Finish();
    return contents;
}

} // namespace readinglog
