#include "platform/StdioFile.h"

#include <cstdlib>
#include <sys/stat.h>

#if defined(_WIN32)
namespace {
// The stream belongs to this object alone, so the per-byte locking of getc buys nothing.
int readByte(FILE* stream) { return _getc_nolock(stream); }
} // namespace
#endif

CStdioFile::~CStdioFile() {
    Close();
    std::free(m_lineBuffer);
}

BOOL CStdioFile::Open(const char* path, UINT flags) {
    Close();
    const char* mode = "r";
    if (flags & modeReadWrite)
        mode = (flags & modeCreate) && !(flags & modeNoTruncate) ? "w+" : "r+";
    else if (flags & modeWrite)
        mode = (flags & modeNoTruncate) ? "a" : "w";
    FILE* stream = std::fopen(path, mode);
    if (!stream)
        return FALSE;
    // A folder opens under stdio on some systems but is never a file to read.
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        return FALSE;
    }
    m_pStream = stream;
    return TRUE;
}

void CStdioFile::Close() {
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
}

BOOL CStdioFile::ReadString(CString& line) {
    std::string text;
    bool any = false;
    if (m_pStream) {
#if defined(_WIN32)
        int ch;
        while ((ch = readByte(m_pStream)) != EOF) {
            any = true;
            if (ch == '\n')
                break;
            text.push_back(static_cast<char>(ch));
        }
        const bool endsInLineFeed = ch == '\n';
#else
        // getline finds the line end with memchr on the stream's buffer: far faster than a loop
        // of single bytes, and it keeps NUL bytes inside a line.
        const ssize_t length = getline(&m_lineBuffer, &m_lineCapacity, m_pStream);
        if (length > 0) {
            any = true;
            text.assign(m_lineBuffer, static_cast<size_t>(length));
        }
        const bool endsInLineFeed = !text.empty() && text.back() == '\n';
        if (endsInLineFeed)
            text.pop_back();
#endif
        if (endsInLineFeed && !text.empty() && text.back() == '\r')
            text.pop_back();
    }
    line = CString(std::move(text));
    return any ? TRUE : FALSE;
}

BOOL CStdioFile::WriteString(const char* text) {
    if (!m_pStream)
        return FALSE;
    return std::fputs(text ? text : "", m_pStream) >= 0 ? TRUE : FALSE;
}
