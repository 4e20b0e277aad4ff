#include "platform/StdioFile.h"

#include <cstring>
#include <sys/stat.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// How much ReadLine asks the stream for at a time.
constexpr size_t kReadBlock = 64 * 1024;

const char* StdioMode(UINT flags) {
    if (flags & CStdioFile::modeReadWrite)
        return (flags & CStdioFile::modeCreate) && !(flags & CStdioFile::modeNoTruncate) ? "w+"
                                                                                         : "r+";
    if (flags & CStdioFile::modeWrite)
        return (flags & CStdioFile::modeNoTruncate) ? "a" : "w";
    return "r";
}

#if defined(_WIN32)
FILE* OpenRegularFile(const char* path, UINT flags) {
    FILE* stream = std::fopen(path, StdioMode(flags));
    struct _stat info {};
    if (stream && (_fstat(_fileno(stream), &info) != 0 || !(info.st_mode & _S_IFREG))) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}
#else
int OpenFlagsOf(UINT flags) {
    const std::string_view mode = StdioMode(flags);
    if (mode == "w+")
        return O_RDWR | O_CREAT | O_TRUNC;
    if (mode == "r+")
        return O_RDWR;
    if (mode == "a")
        return O_WRONLY | O_CREAT | O_APPEND;
    if (mode == "w")
        return O_WRONLY | O_CREAT | O_TRUNC;
    return O_RDONLY;
}

// Opening a pipe for reading waits for a writer, and a device may never end: the file is
// opened without waiting and kept only when it is a regular file.
FILE* OpenRegularFile(const char* path, UINT flags) {
    const int fd = ::open(path, OpenFlagsOf(flags) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    FILE* stream = nullptr;
    if (regular && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        stream = ::fdopen(fd, StdioMode(flags));
    if (!stream)
        ::close(fd);
    return stream;
}
#endif

} // namespace

CStdioFile::~CStdioFile() {
    Close();
}

BOOL CStdioFile::Open(const char* path, UINT flags) {
    Close();
    m_pStream = OpenRegularFile(path, flags);
    return m_pStream ? TRUE : FALSE;
}

void CStdioFile::Close() {
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
    m_begin = m_end = m_scanned = 0;
}

BOOL CStdioFile::ReadString(CString& line) {
    std::string_view text;
    const bool any = ReadLine(text) == LineResult::Line;
    line = CString(text);
    return any ? TRUE : FALSE;
}

CStdioFile::LineResult CStdioFile::ReadLine(std::string_view& line, size_t maxLength) {
    line = {};
    for (;;) {
        const char* start = m_buffer.data() + m_begin;
        const size_t unread = m_end - m_begin;
        const void* lineFeed =
            unread > m_scanned ? std::memchr(start + m_scanned, '\n', unread - m_scanned) : nullptr;
        if (lineFeed) {
            size_t length = static_cast<size_t>(static_cast<const char*>(lineFeed) - start);
            m_begin += length + 1;
            m_scanned = 0;
            if (length > 0 && start[length - 1] == '\r')
                --length;
            if (length > maxLength)
                return LineResult::TooLong;
            line = {start, length};
            return LineResult::Line;
        }
        m_scanned = unread;
        // Two bytes more than the limit are too long even if the last is the CR of a CR LF.
        if (unread >= 2 && unread - 2 >= maxLength)
            return LineResult::TooLong;
        if (!FillBuffer()) {
            if (unread == 0)
                return LineResult::End;
            // The last line needs no line end.
            m_begin = m_end;
            m_scanned = 0;
            if (unread > maxLength)
                return LineResult::TooLong;
            line = {m_buffer.data() + m_end - unread, unread};
            return LineResult::Line;
        }
    }
}

// Moves the unread bytes to the front and reads a block more after them; false when the
// stream gave nothing (its end, or an error).
bool CStdioFile::FillBuffer() {
    if (!m_pStream)
        return false;
    const size_t unread = m_end - m_begin;
    if (m_begin > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, unread);
    m_begin = 0;
    m_end = unread;
    if (m_buffer.size() < unread + kReadBlock)
        m_buffer.resize(unread + kReadBlock);
    const size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_pStream);
    m_end += got;
    return got > 0;
}

BOOL CStdioFile::WriteString(const char* text) {
    if (!m_pStream)
        return FALSE;
    return std::fputs(text ? text : "", m_pStream) >= 0 ? TRUE : FALSE;
}
