#pragma once
// RFC 4180 comma-separated values: the reading record is written in it, and the companion
// tool writes and reads it.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

// A field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string Field(std::string_view field);
// The fields joined by commas, without a line end.
std::string Line(const std::vector<std::string>& fields);

struct Record {
    int line = 0; // where the record starts, from 1
    std::vector<std::string> fields;
    const char* problem = nullptr; // why the record could not be read; its fields are then empty
};

// Every record of the text. Records end in LF or CR LF (a last one needs none); a quoted
// field may hold commas, doubled quotes and line breaks. A malformed record is reported with
// its problem and reading goes on at the next line after its start. An empty line is a record
// of one empty field.
std::vector<Record> Parse(std::string_view text);

// The records of a text read line by line, as Parse reads them, each handed on as soon as its
// last line is in. A quoted field may run over several lines, so the lines of one record are
// kept until it ends; a record still open after kMaxRecordBytes ends there, as one without its
// closing quote.
class RecordReader {
public:
    static constexpr size_t kMaxRecordBytes = 1024 * 1024;

    // The next line, without its line end; returns the records that it completes.
    std::vector<Record> Line(std::string_view line);
    // After the last line: the record left open, if any.
    std::vector<Record> Finish();
    // The next line could not be read: it ends the record left open, if any, which goes to
    // `records`; returns the skipped line's number.
    int SkipLine(std::vector<Record>& records);

private:
    // Takes the lines waiting into the record, handing on each record they complete.
    void Drain(bool atEnd, std::vector<Record>& records);
    // Parses the kept lines; with `atEnd` a record still open ends. The lines after a
    // malformed record's first go back to wait.
    void Flush(bool atEnd, std::vector<Record>& records);
    // Follows the quotes of the text, so as to know whether the record is still open after it.
    void Scan(std::string_view text);

    std::deque<std::string> m_input;  // lines not yet taken into a record
    std::vector<std::string> m_lines; // the lines of the record being read
    size_t m_bytes = 0;
    int m_nextLine = 1; // the number of the first kept line
    bool m_inQuotes = false;
    bool m_fieldStart = true;
    bool m_quoteSeen = false; // in a quoted field, a quote that may close it or be doubled
};

} // namespace csv
