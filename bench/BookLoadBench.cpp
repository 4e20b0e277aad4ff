// Loads a generated book of 100,000 pages and reports lines read per second, and what
// destroying the pages of a loaded book costs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "book/Book.h"
#include "platform/Modal.h"

namespace {

constexpr int kPages = 100000;
constexpr int kLines = 4 + 3 * kPages;

const std::string& BookPath() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "tovaleen-bench-100k.ubk";
        FILE* out = std::fopen(file.c_str(), "wb");
        std::fprintf(out, "#TITLE A very long book\n#AUTHOR Bench\n#REVDATE 1/1/2001\n#PAGES %d\n",
                     kPages);
        for (int page = 1; page <= kPages; ++page)
            std::fprintf(out,
                         "#PAGE %d\n#IMAGE pictures/page%d.png\n#CAPTION The:cat:sat:on:the:mat\n",
                         page, page);
        std::fclose(out);
        return file.string();
    }();
    return path;
}

void BM_LoadBook(benchmark::State& state) {
    platform::RecordingResponder quiet;
    platform::ScopedModalResponder scope(&quiet);
    const CString path(BookPath());
    Book book;
    for (auto _ : state) {
        if (book.Load(path) != 1)
            state.SkipWithError("the book did not load");
        benchmark::DoNotOptimize(book.m_nPages);
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}

// The same load into a book that holds no pages yet; the previous book is destroyed outside
// the timing. BM_LoadBook less this is what the previous book adds to a load.
void BM_LoadIntoEmptyBook(benchmark::State& state) {
    platform::RecordingResponder quiet;
    platform::ScopedModalResponder scope(&quiet);
    const CString path(BookPath());
    for (auto _ : state) {
        auto book = std::make_unique<Book>();
        if (book->Load(path) != 1)
            state.SkipWithError("the book did not load");
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}

// Destroying the pages of a loaded book on their own.
void BM_FreeBook(benchmark::State& state) {
    platform::RecordingResponder quiet;
    platform::ScopedModalResponder scope(&quiet);
    const CString path(BookPath());
    for (auto _ : state) {
        state.PauseTiming();
        Book book;
        if (book.Load(path) != 1)
            state.SkipWithError("the book did not load");
        state.ResumeTiming();
        book.m_Pages.clear();
        benchmark::DoNotOptimize(book.m_Pages.data());
    }
}

} // namespace

BENCHMARK(BM_LoadBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIntoEmptyBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeBook)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("book file: %s (%d lines)\n", BookPath().c_str(), kLines);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
