// tovaleen-tool as a person runs it, whole process: the start-up of a command that draws
// nothing (check) and of one that draws (render), each on a book that does not exist; and
// `picture` on a 4000 x 3000 JPEG beside `djpeg -colors 128 -dither fs` on the same file,
// made by bench_imagekit --make-pictures. Beside them the floors: a process that only loads
// QtCore, as tovaleen-tool does for the commands that draw nothing, and one that loads the Qt
// libraries of the commands that draw. Wall time: the work is in the child processes.
//   TOVALEEN_BENCH_TOOL=PATH bench_tool    times another build of the tool the same way

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QuietRun.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMissingBook = "/nonexistent/tovaleen-bench/book.ubk";

std::string Tool() {
    const char* other = std::getenv("TOVALEEN_BENCH_TOOL");
    return other && *other ? other : TOVALEEN_TOOL;
}

int Run(const std::vector<std::string>& command) {
    return RunQuietly(command);
}

void RunEach(benchmark::State& state, const std::vector<std::string>& command, int expected) {
    for (auto _ : state)
        if (Run(command) != expected) {
            state.SkipWithError("the command did not end as expected");
            break;
        }
}

const fs::path& PictureFolder() {
    static const fs::path folder = [] {
        const fs::path made =
            fs::temp_directory_path() / ("tovaleen-tool-bench-" + std::to_string(getpid()));
        Run({TOVALEEN_BENCH_IMAGEKIT, "--make-pictures", made.string()});
        return made;
    }();
    return folder;
}

void BM_LoadingTheLibrariesOnly(benchmark::State& state) {
    RunEach(state, {TOVALEEN_TOOL_FLOOR}, 0);
}

void BM_LoadingQtCoreOnly(benchmark::State& state) {
    RunEach(state, {TOVALEEN_TOOL_FLOOR_CORE}, 0);
}

void BM_CheckMissingBook(benchmark::State& state) {
    RunEach(state, {Tool(), "check", kMissingBook}, 1);
}

void BM_RenderMissingBook(benchmark::State& state) {
    const std::string out = (fs::temp_directory_path() / "tovaleen-tool-bench-render.png").string();
    RunEach(state, {Tool(), "render", kMissingBook, "--page", "0", "-o", out}, 1);
    fs::remove(out);
}

std::vector<std::string> PictureCommand() {
    return {Tool(), "picture", (PictureFolder() / "photo.jpg").string()};
}

std::vector<std::string> DjpegCommand() {
    return {"djpeg", "-colors", "128", "-dither", "fs", (PictureFolder() / "photo.jpg").string()};
}

bool HaveDjpeg(benchmark::State& state) {
    if (Run({"djpeg", "-version"}) >= 0)
        return true;
    state.SkipWithError("djpeg is not installed");
    return false;
}

void BM_PictureJpeg(benchmark::State& state) {
    RunEach(state, PictureCommand(), 0);
}

void BM_DjpegSameJpeg(benchmark::State& state) {
    if (HaveDjpeg(state))
        RunEach(state, DjpegCommand(), 0);
}

// Both in turn, so that a change in the machine's load falls on both alike; "ratio" is the
// tool's time over djpeg's.
void BM_PictureOverDjpeg(benchmark::State& state) {
    if (!HaveDjpeg(state))
        return;
    const std::vector<std::string> picture = PictureCommand(), djpeg = DjpegCommand();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ranOurs = Run(picture) == 0;
        const auto middle = Clock::now();
        const bool ranTheirs = Run(djpeg) == 0;
        ours += middle - start;
        theirs += Clock::now() - middle;
        if (!ranOurs || !ranTheirs) {
            state.SkipWithError("the command did not end as expected");
            return;
        }
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}

BENCHMARK(BM_LoadingTheLibrariesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadingQtCoreOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckMissingBook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderMissingBook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DjpegSameJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureOverDjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(PictureFolder(), ignored);
    return 0;
}
