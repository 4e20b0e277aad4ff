#pragma once
// A C stdio stream read or written line by line, in text mode.

#include <cstdio>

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

    CStdioFile() = default;
    // Wraps a stream that the caller opened; Close() closes it.
    explicit CStdioFile(FILE* stream) : m_pStream(stream) {}
    ~CStdioFile() override;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // Opens a regular file; false when it cannot be opened (never throws).
    BOOL Open(const char* path, UINT flags);
    void Close();
    bool IsOpen() const { return m_pStream != nullptr; }

    // Reads the next line without its line end (LF, or CR LF). FALSE, with an empty line,
    // once nothing is left; a read error counts as the end of the file.
    BOOL ReadString(CString& line);
    // Writes the text as it is; FALSE when the stream reported an error.
    BOOL WriteString(const char* text);

    FILE* m_pStream = nullptr;

private:
    char* m_lineBuffer = nullptr; // reused by ReadString from line to line
    size_t m_lineCapacity = 0;
};
