// A child run within bounds ends, by itself or killed, and is reaped before the call returns;
// its input, output and errors pass whole within the bounds.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <future>
#include <sstream>
#include <unistd.h>

#include "platform/BoundedRun.h"
#include "support/ChildProcesses.h"

namespace {

using platform::BoundedRun;
using platform::RunBounds;
using namespace std::chrono_literals;

// This process's children, zombies among them, by name.
std::string Children() {
    std::string names;
    for (const std::string& name : ChildProcesses())
        names += name + "\n";
    return names;
}

struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    RunBounds bounds;
    BoundedRun::End end;
    int status;
    std::string output; // when checked: all of it
    std::string errors;
};

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

std::vector<Case> Cases() {
    const std::string mebibyte(1 << 20, 'x');
    return {
        // More input and output than a pipe holds, both at once: nothing waits on the other.
        {"EchoesItsInput",
         "/bin/cat",
         {},
         mebibyte + "end",
         {5s},
         BoundedRun::End::Exited,
         0,
         mebibyte + "end",
         ""},
        {"SaysWhy",
         "/bin/sh",
         {"-c", "echo why >&2; exit 3"},
         "",
         {5s},
         BoundedRun::End::Exited,
         3,
         "",
         "why\n"},
        // A child that leaves its input unread ends this process with no SIGPIPE.
        {"LeavesItsInputUnread",
         "/bin/true",
         {},
         std::string(8 << 20, 'x'),
         {5s},
         BoundedRun::End::Exited,
         0,
         "",
         ""},
        {"KilledAtTheTimeBound",
         "/bin/sleep",
         {"60"},
         "",
         {200ms},
         BoundedRun::End::TimedOut,
         0,
         "",
         ""},
        // Its output closed, the child still runs: the time bound holds all the same.
        {"KilledAtTheTimeBoundWithOutputClosed",
         "/bin/sh",
         {"-c", "exec >&- 2>&-; sleep 60"},
         "",
         {200ms},
         BoundedRun::End::TimedOut,
         0,
         "",
         ""},
        {"KilledPastTheOutputBound",
         "/usr/bin/yes",
         {},
         "",
         {5s, 0, 1000},
         BoundedRun::End::TooMuchOutput,
         0,
         "",
         ""},
        // Errors that never end are kept for their start, and the time bound still holds.
        {"KilledAtTheTimeBoundSayingWhyForEver",
         "/bin/sh",
         {"-c", "exec yes >&2"},
         "",
         {300ms},
         BoundedRun::End::TimedOut,
         0,
         "",
         Repeated("y\n", 2048)},
        {"EndedBySignal",
         "/bin/sh",
         {"-c", "kill -SEGV $$"},
         "",
         {5s},
         BoundedRun::End::Signalled,
         SIGSEGV,
         "",
         ""},
        // Only what it is given: no descriptor of this process but its three.
        {"GetsNoOtherDescriptor",
         "/bin/ls",
         {"/proc/self/fd"},
         "",
         {5s},
         BoundedRun::End::Exited,
         0,
         "0\n1\n2\n3\n",
         ""},
    };
}

void PrintTo(const Case& test, std::ostream* out) {
    *out << test.name;
}

class BoundedRunCase : public testing::TestWithParam<Case> {};

TEST_P(BoundedRunCase, EndsAsBoundAndIsReaped) {
    const Case& test = GetParam();
    // A descriptor this process holds open across exec, which the child must not get.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    const auto run =
        platform::RunWithinBounds(test.program, test.arguments, test.input, test.bounds);
    ::close(leaked);
    ASSERT_TRUE(run.ok()) << run.reason();
    EXPECT_EQ(run.value().end, test.end);
    EXPECT_EQ(run.value().status, test.status);
    if (test.end == BoundedRun::End::TooMuchOutput) {
        EXPECT_EQ(run.value().output.size(), test.bounds.mostOutputBytes);
        EXPECT_EQ(run.value().output.substr(0, 4), "y\ny\n");
    } else {
        EXPECT_EQ(run.value().output, test.output);
    }
    EXPECT_EQ(run.value().errors, test.errors);
    EXPECT_EQ(Children(), "");
}

INSTANTIATE_TEST_SUITE_P(Children, BoundedRunCase, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedRun, TheMemoryBoundStopsAChildThatWantsMore) {
    // mawk makes a string of 128 MiB: without a bound it does, within 64 MiB it can't.
    const std::vector<std::string> program = {
        "BEGIN { s = \"x\"; for (i = 0; i < 27; i++) s = s s; print length(s) }"};
    const auto unbound = platform::RunWithinBounds("/usr/bin/awk", program, "", {20s});
    ASSERT_TRUE(unbound.ok()) << unbound.reason();
    EXPECT_EQ(unbound.value().output, "134217728\n");
    const auto bound = platform::RunWithinBounds("/usr/bin/awk", program, "", {20s, 64u << 20});
    ASSERT_TRUE(bound.ok()) << bound.reason();
    EXPECT_TRUE(bound.value().end == BoundedRun::End::Signalled ||
                (bound.value().end == BoundedRun::End::Exited && bound.value().status != 0));
    EXPECT_EQ(bound.value().output, "");
    EXPECT_EQ(Children(), "");
}

// Work no longer wanted is not waited for: a child killed when the run's stop is set, long
// before its time bound, whether it writes or is silent, or the stop was set before it began.
TEST(BoundedRun, AStopEndsTheChildLongBeforeItsTimeBound) {
    for (const char* script : {"sleep 60", "exec >&- 2>&-; sleep 60", "exec yes >&2"}) {
        for (const bool early : {false, true}) {
            std::atomic<bool> stop{early};
            RunBounds bounds{60s};
            bounds.stop = &stop;
            std::promise<std::string> children;
            std::future<platform::Result<BoundedRun>> run = std::async(std::launch::async, [&] {
                auto ran = platform::RunWithinBounds("/bin/sh", {"-c", script}, "", bounds);
                children.set_value(Children());
                return ran;
            });
            // The child is there, running, until the stop is set.
            if (!early) {
                EXPECT_EQ(run.wait_for(300ms), std::future_status::timeout) << script;
            }
            stop = true;
            const auto ran = run.get();
            ASSERT_TRUE(ran.ok()) << ran.reason();
            EXPECT_EQ(ran.value().end, BoundedRun::End::Stopped) << script;
            EXPECT_EQ(children.get_future().get(), "") << script;
        }
    }
}

TEST(BoundedRun, AProgramThatIsNotThereIsNotStarted) {
    const auto run = platform::RunWithinBounds("/nonexistent/drawer", {}, "input", {5s});
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.reason(), "cannot start /nonexistent/drawer: No such file or directory");
    EXPECT_EQ(Children(), "");
}

} // namespace
