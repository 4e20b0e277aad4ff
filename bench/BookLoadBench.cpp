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

// Loads the generated book without message boxes; a failed load ends the benchmark.
void LoadBook(Book& book, benchmark::State& state) {
    platform::RecordingResponder quiet;
    platform::ScopedModalResponder scope(&quiet);
    if (book.Load(CString(BookPath())) != 1)
        state.SkipWithError("the book did not load");
}

void CountLines(benchmark::State& state) {
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}

// Each load replaces the pages of the one before, as the reader's next book does.
void BM_LoadBook(benchmark::State& state) {
    Book book;
    for (auto _ : state) {
        LoadBook(book, state);
        benchmark::DoNotOptimize(book.m_nPages);
    }
    CountLines(state);
}

// The same load into a book that holds no pages yet; the previous book is destroyed outside
// the timing. BM_LoadBook less this is what the previous book adds to a load.
void BM_LoadIntoEmptyBook(benchmark::State& state) {
    for (auto _ : state) {
        auto book = std::make_unique<Book>();
        LoadBook(*book, state);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    CountLines(state);
}

// Destroying a loaded book: its pages and their array.
void BM_FreeBook(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Book>();
        LoadBook(*book, state);
        state.ResumeTiming();
        book.reset();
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
