#pragma once
// RFC 4180 comma-separated values: the reading record is written in it, and the companion
// tool writes and reads it.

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

} // namespace csv
