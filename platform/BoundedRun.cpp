#include "platform/BoundedRun.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Standard error is kept only for what it says first: a reason is one line.
constexpr std::size_t kMostErrorBytes = 4096;
constexpr std::size_t kChunkBytes = 64 * 1024;
// The child's descriptors are moved to its own 0, 1, 2 and, for the report of a failed exec, 3;
// every descriptor of ours is first placed above them, so that none is written over.
constexpr int kExecReportFd = 3;
constexpr int kFirstFreeFd = 4;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void Take(int fd) {
        Close();
        m_fd = fd;
    }
    int get() const { return m_fd; }
    bool open() const { return m_fd >= 0; }
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Moves the descriptor above the ones the child is given, close-on-exec.
    bool Lift() {
        if (m_fd >= kFirstFreeFd)
            return true;
        const int lifted = ::fcntl(m_fd, F_DUPFD_CLOEXEC, kFirstFreeFd);
        if (lifted < 0)
            return false;
        ::close(m_fd);
        m_fd = lifted;
        return true;
    }

private:
    int m_fd = -1;
};

struct Channel {
    Fd ours, theirs;
};

bool MakePipe(Channel& channel, bool childWrites) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    channel.ours.Take(ends[childWrites ? 0 : 1]);
    channel.theirs.Take(ends[childWrites ? 1 : 0]);
    return channel.ours.Lift() && channel.theirs.Lift();
}

// The child's standard input is a socket, so that writing to a child that has gone fails with
// EPIPE instead of raising SIGPIPE in this process (MSG_NOSIGNAL).
bool MakeInputSocket(Channel& channel) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    channel.ours.Take(ends[0]);
    channel.theirs.Take(ends[1]);
    ::shutdown(ends[0], SHUT_RD);
    ::shutdown(ends[1], SHUT_WR);
    return channel.ours.Lift() && channel.theirs.Lift();
}

void CloseOthers(int from, int limit) {
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, from, ~0U, 0) == 0)
        return;
#endif
    for (int fd = from; fd < limit; ++fd)
        ::close(fd);
}

// Tells the parent why the child could not become the program, and ends it.
[[noreturn]] void FailToStart() {
    const int code = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(kExecReportFd, &code, sizeof code);
    ::_exit(127);
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeChild(const Channel& input, const Channel& output, const Channel& errors,
                              const Channel& report, const char* program, char* const* argv,
                              const RunBounds& bounds, int descriptorLimit) {
    if (::dup2(report.theirs.get(), kExecReportFd) < 0)
        ::_exit(127);
    ::fcntl(kExecReportFd, F_SETFD, FD_CLOEXEC);
    if (::dup2(input.theirs.get(), STDIN_FILENO) < 0 ||
        ::dup2(output.theirs.get(), STDOUT_FILENO) < 0 ||
        ::dup2(errors.theirs.get(), STDERR_FILENO) < 0)
        FailToStart();
    CloseOthers(kFirstFreeFd, descriptorLimit);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (bounds.memoryBytes != 0) {
        const rlimit memory{bounds.memoryBytes, bounds.memoryBytes};
        if (::setrlimit(RLIMIT_AS, &memory) != 0)
            FailToStart();
    }
    ::execve(program, argv, environ);
    FailToStart();
}

// Ends the child when it is still there, whatever left the run: none is left unreaped.
class Reaper {
public:
    explicit Reaper(pid_t pid) : m_pid(pid) {}
    ~Reaper() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
    }
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;
    // Waits for the child's end; false when it has not ended yet and `block` is unset.
    bool Wait(bool block = true) {
        for (;;) {
            const pid_t ended = ::waitpid(m_pid, &m_status, block ? 0 : WNOHANG);
            if (ended == m_pid || (ended < 0 && errno != EINTR)) {
                m_pid = 0;
                return true;
            }
            if (ended == 0)
                return false;
        }
    }
    void Kill() {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
    }
    int status() const { return m_status; }

private:
    pid_t m_pid;
    int m_status = 0;
};

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// How often a run that can be stopped looks at its stop while the child says nothing.
constexpr int kStopLookMilliseconds = 10;

// How long to wait for the child before the bounds are looked at again.
int MillisecondsLeft(Clock::time_point deadline, const RunBounds& bounds) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(
        std::clamp<long long>(left, 0, bounds.stop ? kStopLookMilliseconds : 60'000));
}

bool Stopped(const RunBounds& bounds) {
    return bounds.stop && bounds.stop->load();
}

// Reads what is there, a few chunks at most so that the bounds are looked at again between
// them; false at the end of the stream or on an error.
bool ReadSome(int fd, std::string& into, std::size_t keep) {
    char chunk[kChunkBytes];
    for (int chunks = 0; chunks < 16; ++chunks) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            if (into.size() < keep)
                into.append(chunk, std::min(static_cast<std::size_t>(got), keep - into.size()));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

} // namespace

Result<BoundedRun> RunWithinBounds(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& input, const RunBounds& bounds) {
    const std::string cannotStart = "cannot start " + program + ": ";
    // Everything the child needs is made before the fork: after it, the child may not allocate.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    const int descriptorLimit = static_cast<int>(std::min<rlim_t>(descriptors.rlim_cur, 1 << 16));

    Channel in, out, err, report;
    if (!MakeInputSocket(in) || !MakePipe(out, true) || !MakePipe(err, true) ||
        !MakePipe(report, true))
        return Failure{cannotStart + std::strerror(errno)};
    const Clock::time_point deadline = Clock::now() + bounds.time;
    const pid_t pid = ::fork();
    if (pid < 0)
        return Failure{cannotStart + std::strerror(errno)};
    if (pid == 0)
        BecomeChild(in, out, err, report, program.c_str(), argv.data(), bounds, descriptorLimit);
    Reaper child(pid);
    in.theirs.Close();
    out.theirs.Close();
    err.theirs.Close();
    report.theirs.Close();
    // The report's end closes at the exec; a number on it is why the exec failed.
    int execError = 0;
    ssize_t reported;
    do
        reported = ::read(report.ours.get(), &execError, sizeof execError);
    while (reported < 0 && errno == EINTR);
    if (reported == sizeof execError)
        return Failure{cannotStart + std::strerror(execError)};

    BoundedRun run;
    if (!SetNonBlocking(in.ours.get()) || !SetNonBlocking(out.ours.get()) ||
        !SetNonBlocking(err.ours.get()))
        return Failure{cannotStart + std::strerror(errno)};
    std::size_t written = 0;
    if (input.empty())
        in.ours.Close();
    // A byte past the bound is enough to know the output passed it.
    const std::size_t keepOutput =
        bounds.mostOutputBytes ? bounds.mostOutputBytes + 1 : static_cast<std::size_t>(-1);
    while (out.ours.open() || err.ours.open()) {
        pollfd watched[3];
        nfds_t count = 0;
        for (Fd* fd : {&out.ours, &err.ours})
            if (fd->open())
                watched[count++] = {fd->get(), POLLIN, 0};
        if (in.ours.open())
            watched[count++] = {in.ours.get(), POLLOUT, 0};
        const int ready = ::poll(watched, count, MillisecondsLeft(deadline, bounds));
        if (ready < 0 && errno != EINTR)
            return Failure{"cannot watch " + program + ": " + std::strerror(errno)};
        if (Stopped(bounds)) {
            run.end = BoundedRun::End::Stopped;
            break;
        }
        if (Clock::now() >= deadline) {
            run.end = BoundedRun::End::TimedOut;
            break;
        }
        if (in.ours.open()) {
            const ssize_t sent =
                ::send(in.ours.get(), input.data() + written,
                       std::min(input.size() - written, kChunkBytes), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
                written += static_cast<std::size_t>(sent);
            // A child that reads no more of its input is left to say why by its end.
            if (written == input.size() ||
                (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                in.ours.Close();
        }
        if (out.ours.open() && !ReadSome(out.ours.get(), run.output, keepOutput))
            out.ours.Close();
        if (err.ours.open() && !ReadSome(err.ours.get(), run.errors, kMostErrorBytes))
            err.ours.Close();
        if (bounds.mostOutputBytes && run.output.size() > bounds.mostOutputBytes) {
            run.output.resize(bounds.mostOutputBytes);
            run.end = BoundedRun::End::TooMuchOutput;
            break;
        }
    }
    if (run.end == BoundedRun::End::Exited) {
        // Its output has ended; the child itself may still take time to go, within the bound.
        while (!child.Wait(false)) {
            if (Stopped(bounds)) {
                run.end = BoundedRun::End::Stopped;
                break;
            }
            if (Clock::now() >= deadline) {
                run.end = BoundedRun::End::TimedOut;
                break;
            }
            ::poll(nullptr, 0, 1);
        }
    }
    if (run.end != BoundedRun::End::Exited) {
        child.Kill();
        child.Wait();
        return run;
    }
    const int status = child.status();
    if (WIFSIGNALED(status)) {
        run.end = BoundedRun::End::Signalled;
        run.status = WTERMSIG(status);
    } else {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

} // namespace platform
