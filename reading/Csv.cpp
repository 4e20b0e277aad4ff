/*
 * Reads and writes comma-separated text in which double quotes enclose fields that hold
 * separators, quotes or line breaks. Parse splits a whole text into numbered records. RecordReader
 * takes lines one at a time, holds them while a quoted field is open, then joins them and hands
 * them to Parse. A malformed record comes out without fields and with its problem set, and reading
 * resumes on the line after its first.
 */
#include "reading/Csv.h"

namespace csv {
namespace {

constexpr char kQuote = '"';
constexpr char kSeparator = ',';

// A '\r' ends a record only with '\n' after it; alone it is field data.
bool EndsRecord(std::string_view text, size_t at) {
    return at >= text.size() || text[at] == '\n' ||
           (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
}

// Needs a position where EndsRecord holds, so a '\r' here surely has its '\n'.
size_t PastLineEnd(std::string_view text, size_t at) {
    if (at >= text.size())
        return at;
    return at + (text[at] == '\r' ? 2 : 1);
}

int LinesIn(std::string_view text) {
    int lines = 0;
    for (char ch : text)
        lines += ch == '\n';
    return lines;
}

// Reads a quoted field starting at its opening quote; the problem is set when it is malformed.
size_t QuotedField(std::string_view text, size_t at, std::string& field, const char*& problem) {
    // A doubled quote stands for one: "a""b",c read from 0 gives a"b and returns 6, the
    // separator's position.
    for (++at; at < text.size(); ++at) {
        if (text[at] != kQuote) {
            field += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == kQuote) {
            field += kQuote;
            ++at;
        } else {
            ++at;
            if (!EndsRecord(text, at) && text[at] != kSeparator)
                problem = "text after a closing quote";
            return at;
        }
    }
    problem = "a quoted field without its closing quote";
    return at;
}

size_t PlainField(std::string_view text, size_t at, std::string& field, const char*& problem) {
    for (; !EndsRecord(text, at) && text[at] != kSeparator; ++at) {
        if (text[at] == kQuote)
            problem = "a quote inside a field that is not quoted";
        field += text[at];
    }
    return at;
}

// Reads one record from `at`; returns where the next one starts.
size_t ReadRecord(std::string_view text, size_t at, Record& record) {
    for (;;) {
        std::string field;
        at = at < text.size() && text[at] == kQuote ? QuotedField(text, at, field, record.problem)
                                                    : PlainField(text, at, field, record.problem);
        if (record.problem)
            return at;
        record.fields.push_back(std::move(field));
        if (EndsRecord(text, at))
            return PastLineEnd(text, at);
        // Another field always follows a separator, so a line "a," gives two fields, the second
        // empty.
        ++at; // the separator
    }
}

} // namespace

// Quotes only where needed: a"b becomes "a""b", while an empty field stays empty.
std::string Field(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted(1, kQuote);
    for (char ch : field) {
        if (ch == kQuote)
            quoted += kQuote;
        quoted += ch;
    }
    return quoted + kQuote;
}

std::string Line(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        line += Field(fields[i]);
    }
    return line;
}

std::vector<Record> Parse(std::string_view text) {
    std::vector<Record> records;
    size_t at = 0;
    int line = 1;
    while (at < text.size()) {
        Record record;
        record.line = line;
        const size_t start = at;
        size_t next = ReadRecord(text, at, record);
        if (record.problem) {
            record.fields.clear();
            // An unclosed quote may have run to the end of the text, so the search begins at the
            // record's start and the later lines are read again as records of their own.
            const size_t lineEnd = text.find('\n', start);
            next = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        }
        line += LinesIn(text.substr(start, next - start));
        at = next;
        records.push_back(std::move(record));
    }
    return records;
}

// Follows the quoting without building fields. A quote inside quotes stays undecided in
// m_quoteSeen until the next character: a second quote makes it data, anything else closes the
// field.
void RecordReader::Scan(std::string_view text) {
    for (char ch : text) {
        if (m_inQuotes) {
            if (m_quoteSeen) {
                m_quoteSeen = false;
                if (ch != kQuote) {
                    m_inQuotes = false;
                    m_fieldStart = ch == kSeparator;
                }
            } else if (ch == kQuote) {
                m_quoteSeen = true;
            }
        } else if (m_fieldStart && ch == kQuote) {
            m_inQuotes = true;
            m_fieldStart = false;
        } else {
            m_fieldStart = ch == kSeparator;
        }
    }
}

// Expects the line without its line end. Returns nothing while a quoted field is open, and several
// records when a malformed one sends its later lines back to be read again.
std::vector<Record> RecordReader::Line(std::string_view line) {
    std::vector<Record> records;
    m_input.emplace_back(line);
    Drain(false, records);
    return records;
}

std::vector<Record> RecordReader::Finish() {
    std::vector<Record> records;
    Drain(true, records);
    return records;
}

// Ends any open record first, so earlier lines keep their numbers and come out before the skipped
// line, whose number is returned.
int RecordReader::SkipLine(std::vector<Record>& records) {
    Drain(true, records);
    return m_nextLine++;
}

// Flush may put lines back into m_input, which the inner loop then reads afresh. At the end, each
// Flush uses up at least one line, so the loop finishes.
void RecordReader::Drain(bool atEnd, std::vector<Record>& records) {
    for (;;) {
        while (!m_input.empty()) {
            std::string line = std::move(m_input.front());
            m_input.pop_front();
            if (!m_lines.empty())
                Scan("\n");
            Scan(line);
            m_bytes += line.size() + 1;
            m_lines.push_back(std::move(line));
            // A quote that ends the line must be the closing one, since a line break follows it.
            // Past kMaxRecordBytes an open quote no longer holds lines back.
            if (!m_inQuotes || m_quoteSeen || m_bytes > kMaxRecordBytes)
                Flush(m_bytes > kMaxRecordBytes, records);
        }
        if (!atEnd || m_lines.empty())
            return;
        Flush(true, records);
    }
}

void RecordReader::Flush(bool atEnd, std::vector<Record>& records) {
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i)
        text.append(m_lines[i]).append(i + 1 < m_lines.size() ? "\n" : "");
    std::vector<Record> parsed = Parse(text);
    if (parsed.empty()) // an empty line
        parsed.push_back(Record{1, {std::string()}, nullptr});
    // Parse goes on after a malformed record at the line after its start: so do the lines kept.
    size_t linesUsed = m_lines.size();
    if (parsed.front().problem) {
        if (!atEnd && m_inQuotes && !m_quoteSeen)
            return; // still open: its closing quote may come
        parsed.resize(1);
        linesUsed = 1;
    }
    for (Record& record : parsed) {
        record.line += m_nextLine - 1;
        records.push_back(std::move(record));
    }
    // Pushed last to first, so the lines keep their order ahead of input still waiting.
    for (size_t i = m_lines.size(); i > linesUsed; --i)
        m_input.push_front(std::move(m_lines[i - 1]));
    m_nextLine += static_cast<int>(linesUsed);
    // Lines put back are scanned again, so the scan state must return to the start of a record.
    m_lines.clear();
    m_bytes = 0;
    m_inQuotes = false;
    m_fieldStart = true;
    m_quoteSeen = false;
}

} // namespace csv
