/*
 * Writes exact bytes to a temporary file and reads them back through CStdioFile, to fix what ends
 * a line and how a file that cannot be opened behaves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/StdioFile.h"

namespace {

std::vector<std::string> ReadAll(const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / "tovaleen-stdio-test.txt";
    // Binary mode keeps the stream from changing line ends, so the reader gets exactly the bytes
    // under test.
    std::ofstream(path, std::ios::binary) << bytes;
    CStdioFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::typeText));
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(line.str());
    // Past the end, every read gives an empty line.
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
    std::filesystem::remove(path);
    return lines;
}

} // namespace

TEST(CStdioFile, TextModeLineEnds) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(ReadAll("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(ReadAll("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(ReadAll("a\nb"), (Lines{"a", "b"}));             // the last line needs no line end
    EXPECT_EQ(ReadAll("a\r\r\nb\rc"), (Lines{"a\r", "b\rc"})); // only CR LF is a line end
    EXPECT_EQ(ReadAll("\n\n"), (Lines{"", ""}));
    EXPECT_EQ(ReadAll(""), Lines{});
    // A line this long must come back whole, not cut at the size of some read buffer.
    EXPECT_EQ(ReadAll(std::string(100000, 'x') + "\n"), Lines{std::string(100000, 'x')});
}

TEST(CStdioFile, OpenFailureIsAFalseResult) {
    CStdioFile file;
    EXPECT_FALSE(file.Open("/nonexistent/folder/book.ubk", CStdioFile::modeRead));
    // On Linux fopen opens a folder for reading without an error, so the refusal needs a check of
    // its own.
    EXPECT_FALSE(file.Open(std::filesystem::temp_directory_path().c_str(), CStdioFile::modeRead));
    CString line;
    EXPECT_FALSE(file.ReadString(line));
}
