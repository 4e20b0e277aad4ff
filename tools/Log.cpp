// tovaleen-tool log: summarises reading logs, one row per book reading; with --pages it
// summarises reading records instead, one row per reading and page.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/StdioFile.h"
#include "reading/Csv.h"
#include "reading/LogReader.h"
#include "reading/RecordSummary.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

constexpr const char* kUsage = "log [--pages] [--csv] [LOGFILE...]";
constexpr const char* kDefaultLog = "dededu.log";
constexpr const char* kDefaultRecord = "dededu-events.csv";

using Row = std::vector<std::string>;

const Row kHeader = {"reader", "book", "opened_at", "minutes_open", "comment", "program_start"};
const Row kTableHeader = {"READER", "BOOK", "OPENED AT", "MINUTES", "COMMENT", "PROGRAM START"};
// The highlight moves are the reader's; the words the voice read along are counted apart.
// Listening's words heard and missed are counted apart too, with the words correct per minute
// between the first and the last heard.
const Row kPagesHeader = {"reader",  "book",   "opened_at",       "page",
                          "seconds", "visits", "highlight_moves", "seconds_per_word",
                          "spoken",  "heard",  "missed",          "wcpm"};
const Row kPagesTableHeader = {"READER",  "BOOK",   "OPENED AT", "PAGE",
                               "SECONDS", "VISITS", "MOVES",     "SECONDS PER WORD",
                               "SPOKEN",  "HEARD",  "MISSED",    "WCPM"};

// The longest line read: a longer one is skipped, so that no line, nor a file without line
// ends (a device), takes more memory than this.
constexpr size_t kMaxLineBytes = 1024 * 1024;
constexpr const char* kLineTooLong = "a line longer than 1 MiB";

std::string Minutes(const std::optional<long long>& seconds) {
    if (!seconds)
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(*seconds) / 60.0);
    return text;
}

Row ToRow(const readinglog::Reading& reading) {
    return {reading.reader,
            reading.bookPath,
            reading.openedAt,
            Minutes(reading.secondsOpen),
            reading.comment.value_or(""),
            reading.programStart};
}

std::string Seconds(double milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", milliseconds / 1000.0);
    return text;
}

// Words heard × 60 / the seconds from the first heard row to the last; empty for fewer than two.
std::string WordsPerMinute(const readingrecord::PageSummary& page) {
    if (page.heard < 2 || page.lastHeard <= page.firstHeard)
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f",
                  page.heard * 60000.0 / static_cast<double>(page.lastHeard - page.firstHeard));
    return text;
}

Row ToRow(const readingrecord::PageSummary& page) {
    const std::string perWord =
        page.highlightMoves
            ? Seconds(static_cast<double>(page.highlightMilliseconds) / page.highlightMoves)
            : "";
    return {page.reader,
            page.book,
            page.openedAt,
            std::to_string(page.page),
            Seconds(static_cast<double>(page.milliseconds)),
            std::to_string(page.visits),
            std::to_string(page.highlightMoves),
            perWord,
            std::to_string(page.spoken),
            std::to_string(page.heard),
            std::to_string(page.missed),
            WordsPerMinute(page)};
}

// RFC 4180, with its CR LF line ends.
// The bytes go out as they are, NULs too, so that no row loses its line end.
void PrintCsv(const Row& row) {
    const std::string line = csv::Line(row) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// Where the rows go as they are made: straight out as CSV, or kept for the table, whose
// columns are as wide as their widest cell.
using RowSink = std::function<void(Row&&)>;

// Characters, not bytes, so that UTF-8 names line up.
size_t DisplayWidth(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

void PrintTable(std::vector<Row> rows) {
    for (Row& row : rows)
        for (std::string& cell : row)
            cell = Shown(cell);
    std::vector<size_t> widths(rows.front().size(), 0);
    for (const Row& row : rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    for (const Row& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size())
                line += std::string(widths[i] - DisplayWidth(row[i]) + 2, ' ');
        }
        // Empty trailing cells leave no blanks behind.
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
}

// Hands each line of each file to `reader` (a LogReader or a record's LineReading, made for the
// file by `readerFor`); false when a file could not be read, which is reported.
template <class ReaderFor>
bool ReadEach(const std::vector<std::string>& files, ReaderFor readerFor) {
    bool allRead = true;
    for (const std::string& file : files) {
        CStdioFile input;
        if (!input.Open(file.c_str(), CStdioFile::modeRead | CStdioFile::typeBinary)) {
            std::fprintf(stderr, "tovaleen-tool: cannot read %s: %s\n", Shown(file).c_str(),
                         platform::WhyNotReadable(file.c_str()).c_str());
            allRead = false;
            continue;
        }
        auto reader = readerFor(file);
        std::string_view line;
        for (;;) {
            const CStdioFile::LineResult result = input.ReadLine(line, kMaxLineBytes);
            if (result == CStdioFile::LineResult::End)
                break;
            if (result == CStdioFile::LineResult::Line) {
                reader->Line(line);
                continue;
            }
            reader->Skip(kLineTooLong);
            if (!input.SkipLine())
                break;
        }
        if (std::ferror(input.m_pStream)) {
            std::fprintf(stderr, "tovaleen-tool: cannot read %s: %s\n", Shown(file).c_str(),
                         std::strerror(errno));
            allRead = false;
        }
        reader->Finish();
    }
    return allRead;
}

// The log's readings; false when a file could not be read.
bool AddLogRows(const std::vector<std::string>& files, const RowSink& rows) {
    return ReadEach(files, [&rows](const std::string& file) {
        return std::make_unique<readinglog::LogReader>(
            [&rows](readinglog::Reading&& reading) { rows(ToRow(reading)); },
            [file](readinglog::LogProblem&& problem) {
                std::fprintf(stderr, "%s:%d: %s, skipped: %s\n", Shown(file).c_str(), problem.line,
                             problem.reason, Shown(problem.text).c_str());
            });
    });
}

// The records' readings and pages; false when a file could not be read.
bool AddPageRows(const std::vector<std::string>& files, const RowSink& rows) {
    readingrecord::RecordSummary summary;
    const bool allRead = ReadEach(files, [&summary](const std::string& file) {
        return std::make_unique<readingrecord::RecordSummary::LineReading>(
            summary, [file](const readingrecord::RecordProblem& problem) {
                std::fprintf(stderr, "%s:%d: %s, skipped\n", Shown(file).c_str(), problem.line,
                             problem.reason);
            });
    });
    for (const auto& page : summary.Pages())
        rows(ToRow(page));
    return allRead;
}

int Log(const Arguments& arguments) {
    bool csv = false;
    bool pages = false;
    bool optionsEnded = false;
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--csv")
            csv = true;
        else if (!optionsEnded && argument == "--pages")
            pages = true;
        else if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
            return UsageError(kUsage);
        else
            files.push_back(argument);
    }
    if (files.empty())
        files.push_back(pages ? kDefaultRecord : kDefaultLog);

    std::vector<Row> table;
    const RowSink rows = csv ? RowSink([](Row&& row) { PrintCsv(row); })
                             : RowSink([&table](Row&& row) { table.push_back(std::move(row)); });
    if (pages)
        rows(Row(csv ? kPagesHeader : kPagesTableHeader));
    else
        rows(Row(csv ? kHeader : kTableHeader));
    const bool allRead = pages ? AddPageRows(files, rows) : AddLogRows(files, rows);
    if (!csv)
        PrintTable(std::move(table));
    return allRead ? kSuccess : kFailure;
}

const Registration kRegistration("log", kUsage, Log, Drawing::DrawsNothing);

} // namespace
} // namespace tool
