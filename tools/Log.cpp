// tovaleen-tool log: summarises reading logs, one row per book reading; with --pages it
// summarises reading records instead, one row per reading and page.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reading/Csv.h"
#include "reading/LogReader.h"
#include "reading/RecordSummary.h"
#include "tools/Command.h"

namespace tool {
namespace {

constexpr const char* kUsage = "log [--pages] [--csv] [LOGFILE...]";
constexpr const char* kDefaultLog = "dededu.log";
constexpr const char* kDefaultRecord = "dededu-events.csv";

using Row = std::vector<std::string>;

const Row kHeader = {"reader", "book", "opened_at", "minutes_open", "comment", "program_start"};
const Row kTableHeader = {"READER", "BOOK", "OPENED AT", "MINUTES", "COMMENT", "PROGRAM START"};
// The highlight moves are the reader's; the words the voice read along are counted apart.
const Row kPagesHeader = {"reader",  "book",   "opened_at",       "page",
                          "seconds", "visits", "highlight_moves", "seconds_per_word",
                          "spoken"};
const Row kPagesTableHeader = {"READER", "BOOK",  "OPENED AT",        "PAGE",  "SECONDS",
                               "VISITS", "MOVES", "SECONDS PER WORD", "SPOKEN"};

// False with errno set when the file can't be read whole.
bool ReadWholeFile(const std::string& path, std::string& text) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0; // a folder opens, then fails to read
    const int error = errno;
    std::fclose(file);
    errno = error;
    return !failed;
}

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
            std::to_string(page.spoken)};
}

// RFC 4180, with its CR LF line ends.
void PrintCsv(const std::vector<Row>& rows) {
    for (const Row& row : rows)
        std::fputs((csv::Line(row) + "\r\n").c_str(), stdout);
}

// Characters, not bytes, so that UTF-8 names line up.
size_t DisplayWidth(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

void PrintTable(const std::vector<Row>& rows) {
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

// Hands each file's text to `read`; false when a file could not be read, which is reported.
template <class Read> bool ReadEach(const std::vector<std::string>& files, Read read) {
    bool allRead = true;
    for (const std::string& file : files) {
        std::string text;
        if (ReadWholeFile(file, text)) {
            read(file, text);
            continue;
        }
        std::fprintf(stderr, "tovaleen-tool: cannot read %s: %s\n", file.c_str(),
                     std::strerror(errno));
        allRead = false;
    }
    return allRead;
}

// The log's readings; false when a file could not be read.
bool AddLogRows(const std::vector<std::string>& files, std::vector<Row>& rows) {
    return ReadEach(files, [&rows](const std::string& file, const std::string& text) {
        const readinglog::LogContents contents = readinglog::ParseLog(text);
        for (const auto& problem : contents.problems)
            std::fprintf(stderr, "%s:%d: %s, skipped: %s\n", file.c_str(), problem.line,
                         problem.reason, problem.text.c_str());
        for (const auto& reading : contents.readings)
            rows.push_back(ToRow(reading));
    });
}

// The records' readings and pages; false when a file could not be read.
bool AddPageRows(const std::vector<std::string>& files, std::vector<Row>& rows) {
    readingrecord::RecordSummary summary;
    const bool allRead =
        ReadEach(files, [&summary](const std::string& file, const std::string& text) {
            for (const auto& problem : summary.Add(text))
                std::fprintf(stderr, "%s:%d: %s, skipped\n", file.c_str(), problem.line,
                             problem.reason);
        });
    for (const auto& page : summary.Pages())
        rows.push_back(ToRow(page));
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

    std::vector<Row> rows;
    if (pages)
        rows.push_back(csv ? kPagesHeader : kPagesTableHeader);
    else
        rows.push_back(csv ? kHeader : kTableHeader);
    const bool allRead = pages ? AddPageRows(files, rows) : AddLogRows(files, rows);
    if (csv)
        PrintCsv(rows);
    else
        PrintTable(rows);
    return allRead ? kSuccess : kFailure;
}

const Registration kRegistration("log", kUsage, Log, Drawing::DrawsNothing);

} // namespace
} // namespace tool
