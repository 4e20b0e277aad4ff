#pragma once
// A C stdio stream read or written line by line, in text mode.

#include <cstddef>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/Object.h"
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
    // Writes the text as it is; FALSE when the stream reported an error.
    BOOL WriteString(const char* text);

    FILE* m_pStream = nullptr;

private:
    bool FillBuffer();

    // Bytes read ahead of the caller: the unread part is [m_begin, m_end).
    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_scanned = 0; // bytes after m_begin already known to hold no line feed
};
