#include "platform/StdioFile.h"

#include <sys/stat.h>

namespace {
// The stream belongs to this object alone, so the per-byte locking of getc buys nothing.
int readByte(FILE* stream) {
#if defined(_WIN32)
    return _getc_nolock(stream);
#else
    return getc_unlocked(stream);
#endif
}
} // namespace

CStdioFile::~CStdioFile() { Close(); }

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
        int ch;
        while ((ch = readByte(m_pStream)) != EOF) {
            any = true;
            if (ch == '\n') {
                if (!text.empty() && text.back() == '\r')
                    text.pop_back();
                break;
            }
            text.push_back(static_cast<char>(ch));
        }
    }
    line = CString(std::move(text));
    return any ? TRUE : FALSE;
}

BOOL CStdioFile::WriteString(const char* text) {
    if (!m_pStream)
        return FALSE;
    return std::fputs(text ? text : "", m_pStream) >= 0 ? TRUE : FALSE;
}
