// tovaleen-tool log: summarises reading logs, one row per book reading.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/Command.h"
#include "view/LogReader.h"

namespace tool {
namespace {

constexpr const char* kUsage = "log [--csv] [LOGFILE...]";
constexpr const char* kDefaultLog = "dededu.log";

using Row = std::vector<std::string>;

const Row kHeader = {"reader", "book", "opened_at", "minutes_open", "comment", "program_start"};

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

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char ch : field) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

void PrintCsv(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
            line += (i ? "," : "") + CsvField(row[i]);
        std::fputs((line + "\r\n").c_str(), stdout);
    }
}

// Characters, not bytes, so that UTF-8 names line up.
size_t DisplayWidth(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

void PrintTable(const std::vector<Row>& rows) {
    std::vector<size_t> widths(kHeader.size(), 0);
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

int Log(const Arguments& arguments) {
    bool csv = false;
    bool optionsEnded = false;
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--csv")
            csv = true;
        else if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
            return UsageError(kUsage);
        else
            files.push_back(argument);
    }
    if (files.empty())
        files.push_back(kDefaultLog);

    int status = kSuccess;
    std::vector<Row> rows = {
        csv ? kHeader : Row{"READER", "BOOK", "OPENED AT", "MINUTES", "COMMENT", "PROGRAM START"}};
    for (const std::string& file : files) {
        std::string text;
        if (!ReadWholeFile(file, text)) {
            std::fprintf(stderr, "tovaleen-tool: cannot read %s: %s\n", file.c_str(),
                         std::strerror(errno));
            status = kFailure;
            continue;
        }
        const readinglog::LogContents contents = readinglog::ParseLog(text);
        for (const auto& problem : contents.problems)
            std::fprintf(stderr, "%s:%d: %s, skipped: %s\n", file.c_str(), problem.line,
                         problem.reason, problem.text.c_str());
        for (const auto& reading : contents.readings)
            rows.push_back(ToRow(reading));
    }
    if (csv)
        PrintCsv(rows);
    else
        PrintTable(rows);
    return status;
}

const Registration kRegistration("log", kUsage, Log, Drawing::DrawsNothing);

} // namespace
} // namespace tool
