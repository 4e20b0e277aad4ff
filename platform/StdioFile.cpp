/*
 * Reads a file line by line through a buffer of its own on top of a C stream, and appends to or
 * replaces files by path. ReadString calls ReadLine, which searches the unread bytes for a line
 * feed and has FillBuffer fetch more when there is none. They share m_begin, m_end and m_scanned
 * with SkipLine, so a change to one offset must keep the others in step. After TooLong the caller
 * needs SkipLine to reach the next line. The functions in namespace platform share no state with
 * the class.
 */
#include "platform/StdioFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// How much ReadLine asks the stream for at a time.
constexpr size_t kReadBlock = 64 * 1024;

// modeReadWrite is tested first and wins over modeWrite. modeWrite with modeNoTruncate gives "a",
// so writes land at the end; typeText and typeBinary change nothing here.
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
// Derived from the stdio mode, not from the flags a second time, so that the descriptor's access
// fits the mode later given to fdopen: "a" becomes write-only, created when missing, appending.
int AccessFlagsOf(UINT flags) {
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

int OpenFlagsOf(UINT flags) {
    return AccessFlagsOf(flags) | ((flags & CStdioFile::modeNoFollow) ? O_NOFOLLOW : 0);
}

// Opens the path without waiting on a pipe or device; -1 unless it is a regular file.
int OpenRegularDescriptor(const char* path, int openFlags) {
    const int fd = ::open(path, openFlags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat info {};
    // The check is made on the open descriptor, so it is about the very file that was opened.
    // O_NONBLOCK served only the opening and is cleared for the reads and writes to come.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opening a pipe for reading waits for a writer, and a device may never end: the file is
// opened without waiting and kept only when it is a regular file.
FILE* OpenRegularFile(const char* path, UINT flags) {
    const int fd = OpenRegularDescriptor(path, OpenFlagsOf(flags));
    if (fd < 0)
        return nullptr;
    FILE* stream = ::fdopen(fd, StdioMode(flags));
    // The stream owns the descriptor only once fdopen succeeds; until then it has to be closed
    // here.
    if (!stream)
        ::close(fd);
    return stream;
}

// Whether the file's last byte, if it has one, is a line end.
bool EndsWithLineEnd(int fd, off_t size) {
    char last = '\n';
    return size == 0 || (::pread(fd, &last, 1, size - 1) == 1 && last == '\n');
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
    // The default limit is kAnyLength, so TooLong cannot come back here. The view is copied into
    // line, which thus outlives the buffer's next change.
    const bool any = ReadLine(text) == LineResult::Line;
    line = CString(text);
    return any ? TRUE : FALSE;
}

CStdioFile::LineResult CStdioFile::ReadLine(std::string_view& line, size_t maxLength) {
    line = {};
    for (;;) {
        // Taken anew on each pass, since FillBuffer moves the bytes and may reallocate the buffer.
        const char* start = m_buffer.data() + m_begin;
        const size_t unread = m_end - m_begin;
        const void* lineFeed =
            unread > m_scanned ? std::memchr(start + m_scanned, '\n', unread - m_scanned) : nullptr;
        if (lineFeed) {
            size_t length = static_cast<size_t>(static_cast<const char*>(lineFeed) - start);
            // For "ab\r\n" the line feed is at 3: four bytes are consumed, and the length drops to
            // 2 without the CR.
            const size_t withLineFeed = length + 1;
            if (length > 0 && start[length - 1] == '\r')
                --length;
            if (length > maxLength) {
                // Left inside the line, as when its end is not in the buffer yet.
                m_scanned = withLineFeed - 1;
                return LineResult::TooLong;
            }
            m_begin += withLineFeed;
            m_scanned = 0;
            line = {start, length};
            return LineResult::Line;
        }
        // The next pass searches only the bytes that FillBuffer adds, so a long line is not
        // searched again for each block. With a limit of 10, 11 bytes may still be a full line and
        // its CR; 12 may not.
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
            // The bytes now count as read but are still in the buffer; counting back from m_end
            // finds them wherever FillBuffer left them. A CR at the very end of the file stays in
            // the line.
            line = {m_buffer.data() + m_end - unread, unread};
            return LineResult::Line;
        }
    }
}

bool CStdioFile::SkipLine() {
    for (;;) {
        const char* start = m_buffer.data() + m_begin;
        const size_t unread = m_end - m_begin;
        if (const void* lineFeed = unread > 0 ? std::memchr(start, '\n', unread) : nullptr) {
            m_begin += static_cast<size_t>(static_cast<const char*>(lineFeed) - start) + 1;
            m_scanned = 0;
            return true;
        }
        // What is buffered belongs to the skipped line and is dropped before each refill, so the
        // buffer does not grow with that line.
        m_begin = m_end;
        m_scanned = 0;
        if (!FillBuffer())
            return false;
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
    // The buffer only grows: with 100 unread bytes it needs 65636. The read then asks for all the
    // room there is, at least one block.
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

namespace platform {

#if defined(_WIN32)
bool AppendWholeRow(const char* path, std::string_view header, std::string_view row) {
    FILE* file = std::fopen(path, "ab");
    if (!file)
        return false;
    std::string text;
    if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == 0)
        text.append(header);
    text.append(row);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}
#else
bool AppendWholeRow(const char* path, std::string_view header, std::string_view row) {
    // Reading is asked for too, because EndsWithLineEnd has to look at the last byte.
    const int fd = OpenRegularDescriptor(path, O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0) {
        if (info.st_size == 0)
            text.append(header);
        else if (!EndsWithLineEnd(fd, info.st_size))
            text.append(1, '\n');
    }
    text.append(row);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Closing comes first in the expression, so the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && written;
}
#endif

namespace {
constexpr const char* kNotRegular = "not a regular file";
constexpr int kTemporaryAttempts = 100;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash stays: "a/b.txt" gives "a/", and "b.txt" gives an empty folder, meaning the
    // current one.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writes every byte, going on after a write that took only part of them.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
} // namespace

Outcome ReplaceFile(const char* path, std::string_view bytes) {
    struct stat facts {};
    if (::stat(path, &facts) == 0 && !S_ISREG(facts.st_mode))
        return Failure{kNotRegular};
    const std::string target(path);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const std::string name = target.substr(FolderOf(target).size());
        // In the target's folder, so that the rename stays within one file system. For "d/a.txt",
        // process 7 and attempt 0 the name is "d/.a.txt.7-0.tmp".
        const std::string temp = FolderOf(target) + "." + name + "." + std::to_string(::getpid()) +
                                 "-" + std::to_string(attempt) + ".tmp";
        // O_EXCL refuses a name that exists, so no other file is overwritten; the next number is
        // tried then.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return Failure{std::strerror(errno)};
        bool done = WriteAll(fd, bytes);
        // Kept at once, as close and unlink may change errno. The first failure is the one
        // reported.
        int error = errno;
        if (::close(fd) != 0 && done) {
            done = false;
            error = errno;
        }
        if (done && ::rename(temp.c_str(), path) != 0) {
            done = false;
            error = errno;
        }
        if (!done) {
            ::unlink(temp.c_str());
            return Failure{std::strerror(error)};
        }
        return {};
    }
    return Failure{std::strerror(EEXIST)};
}

std::string WhyNotRegularFile(const char* path) {
    struct stat facts {};
    if (::stat(path, &facts) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
    return S_ISREG(facts.st_mode) ? std::string() : kNotRegular;
}

std::string WhyNotReadable(const char* path) {
    struct stat facts {};
    if (::stat(path, &facts) != 0)
        return std::strerror(errno);
    if (S_ISDIR(facts.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(facts.st_mode))
        return kNotRegular;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    // A file that opens now still gets a reason, so the result is never empty.
    return "it could not be read";
}

} // namespace platform
