// Times two whole processes side by side, in turns, so that a change in the machine's load
// falls on both alike: ours and its floor. Prints each one's median wall time with its spread
// and the ratio of the medians, for the scripts of bench/ that compare a way into a book with
// the plainest program doing the same.
//
//   side-by-side [--runs N] [--before SHELL] [--ours-status S] -- OURS... -- FLOOR...
//
// --before runs SHELL through sh, untimed, before each run of either (to empty a folder the
// run fills); --ours-status is the exit status ours must end with (0 unless given), the floor's
// is 0. A run that ends otherwise stops the bench with status 1.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QuietRun.h"

namespace {

using Clock = std::chrono::steady_clock;
using Command = std::vector<std::string>;

struct Options {
    int runs = 40;
    std::string before;
    int oursStatus = 0;
    Command ours, floor;
};

int Usage() {
    std::fprintf(stderr, "usage: side-by-side [--runs N] [--before SHELL] [--ours-status S] -- "
                         "OURS... -- FLOOR...\n");
    return 2;
}

bool Parse(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--runs") && hasValue)
            options.runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--before") && hasValue)
            options.before = argv[++i];
        else if (!std::strcmp(argv[i], "--ours-status") && hasValue)
            options.oursStatus = std::atoi(argv[++i]);
        else
            return false;
    }
    Command* filling = nullptr;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) {
            filling = filling ? &options.floor : &options.ours;
            continue;
        }
        filling->push_back(argv[i]);
    }
    return options.runs > 0 && !options.ours.empty() && !options.floor.empty();
}

// Milliseconds of one run, or a negative number when it did not end with `status`.
double TimeRun(const Options& options, const Command& command, int status) {
    if (!options.before.empty() && RunQuietly({"sh", "-c", options.before}) != 0)
        return -1;
    const auto start = Clock::now();
    const int ended = RunQuietly(command);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return ended == status ? ms : -1;
}

double Percentile(std::vector<double> times, double fraction) {
    std::sort(times.begin(), times.end());
    const auto at = static_cast<size_t>(fraction * static_cast<double>(times.size() - 1) + 0.5);
    return times[at];
}

void Print(const char* label, const std::vector<double>& times) {
    std::printf("%-6s %8.2f ms  (median of %zu runs; p10 %.2f, p90 %.2f)\n", label,
                Percentile(times, 0.5), times.size(), Percentile(times, 0.1),
                Percentile(times, 0.9));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options))
        return Usage();
    std::vector<double> ours, floor;
    // One run of each first, untimed: the files and libraries come into the page cache.
    if (TimeRun(options, options.ours, options.oursStatus) < 0 ||
        TimeRun(options, options.floor, 0) < 0) {
        std::fprintf(stderr, "side-by-side: a command did not end as expected\n");
        return 1;
    }
    for (int run = 0; run < options.runs; ++run) {
        // Turns alternate which goes first, so that neither always follows the other.
        const bool oursFirst = run % 2 == 0;
        double times[2];
        for (int turn = 0; turn < 2; ++turn) {
            const bool isOurs = (turn == 0) == oursFirst;
            times[isOurs ? 0 : 1] = TimeRun(options, isOurs ? options.ours : options.floor,
                                            isOurs ? options.oursStatus : 0);
        }
        if (times[0] < 0 || times[1] < 0) {
            std::fprintf(stderr, "side-by-side: a command did not end as expected\n");
            return 1;
        }
        ours.push_back(times[0]);
        floor.push_back(times[1]);
    }
    Print("ours", ours);
    Print("floor", floor);
    std::printf("ratio  %8.2f\n", Percentile(ours, 0.5) / Percentile(floor, 0.5));
    return 0;
}
