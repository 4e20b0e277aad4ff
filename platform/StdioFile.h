#pragma once
// A C stdio stream read or written line by line, in text mode.

#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Result.h"
#include "platform/String.h"

class CStdioFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // A symbolic link at the path is not followed: opening it fails, as for a file that
        // can't be written. For files in folders that others may write.
        modeNoFollow = 0x10000,
    };

    // What ReadLine found.
    enum class LineResult { Line, End, TooLong };
    static constexpr size_t kAnyLength = std::numeric_limits<size_t>::max();

    CStdioFile() = default;
    // Wraps a stream that the caller opened; Close() closes it.
    explicit CStdioFile(FILE* stream) : m_pStream(stream) {}
    ~CStdioFile() override;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // Opens a regular file; false when it cannot be opened or is anything else (a folder, a
    // pipe, a device), decided at once without waiting on it. Never throws.
    [[nodiscard]] BOOL Open(const char* path, UINT flags);
    void Close();
    bool IsOpen() const { return m_pStream != nullptr; }

    // Reads the next line without its line end (LF, or CR LF). FALSE, with an empty line,
    // once nothing is left; a read error counts as the end of the file.
    [[nodiscard]] BOOL ReadString(CString& line);
    // The next line without its line end, as a view into the file's buffer that stays valid
    // until the next read. A line longer than maxLength is not read: TooLong, and the stream
    // is left inside it. End, with an empty view, once nothing is left.
    [[nodiscard]] LineResult ReadLine(std::string_view& line, size_t maxLength = kAnyLength);
    // After TooLong: skips the rest of that line, its line end included; false when the file
    // ended first.
    bool SkipLine();
    // Writes the text as it is; FALSE when the stream reported an error.
    [[nodiscard]] BOOL WriteString(const char* text);

    FILE* m_pStream = nullptr;

private:
    bool FillBuffer();

    // Bytes read ahead of the caller: the unread part is [m_begin, m_end).
    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_scanned = 0; // bytes after m_begin already known to hold no line feed
};

namespace platform {

// Appends `row` to the regular file at `path` (made when missing, never through a symbolic
// link), with `header` first when the file is empty, in one write, so that the row reaches the
// file whole unless the disk is full. A file whose last byte is not a line end (a row torn by an
// earlier failed write) gets one first, so that the torn row never swallows this one. False when
// the row could not be written whole.
[[nodiscard]] bool AppendWholeRow(const char* path, std::string_view header, std::string_view row);

// Puts `bytes` in the file at `path`: written to a new file beside it, then renamed over it, so
// that a write that fails (a full disk) leaves the old file as it was and no partial one. A
// path that names something other than a regular file is refused. The reason is the system's
// text.
Outcome ReplaceFile(const char* path, std::string_view bytes);

// Why the path is not a regular file that can be read: the system's text, or "not a regular
// file" for a folder, pipe or device.
std::string WhyNotReadable(const char* path);

// Why the path, a link taken for what it points at, names no regular file: "no such file" when
// nothing is there, "not a regular file" for a folder, pipe or device, else the system's text.
// Empty for a regular file. Nothing is opened, so nothing is waited on.
std::string WhyNotRegularFile(const char* path);

} // namespace platform
