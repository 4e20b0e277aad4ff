#pragma once
// A program of our own run as a child process within bounds of time, memory and output: work
// that can't be stopped once begun in this process (a third-party library's drawing) is done
// there instead, and the child is killed when it goes past them.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace platform {

struct RunBounds {
    std::chrono::milliseconds time{5000}; // wall clock, from the start to the child's end
    std::size_t memoryBytes = 0;          // the child's address space (setrlimit); 0: unbounded
    std::size_t mostOutputBytes = 0;      // on standard output; past it the child is killed
    // When set, the child is killed soon after it is set: work no longer wanted is not waited
    // for. It is looked at every few milliseconds.
    const std::atomic<bool>* stop = nullptr;
};

struct BoundedRun {
    enum class End {
        Exited,        // by itself: `status` is its exit status
        Signalled,     // by a signal it was sent or raised itself: `status` is the signal
        TimedOut,      // killed at the time bound
        TooMuchOutput, // killed when its output passed the bound
        Stopped        // killed when the run's `stop` was set
    };
    End end = End::Exited;
    int status = 0;
    std::string output; // its standard output (what came before it was killed, if it was)
    std::string errors; // the start of its standard error, at most a few KiB
};

// Runs `program` (a path, never looked for through PATH) with `arguments`, `input` on its
// standard input, until it ends or passes a bound; a child killed is reaped before this
// returns, so none is left behind. The child gets no other open file of this process. Fails
// only when the program could not be started. Safe on any thread: it starts none.
Result<BoundedRun> RunWithinBounds(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& input, const RunBounds& bounds);

} // namespace platform
