// What the tool's largest inputs cost in memory, whole process: `log --pages` and `log` on a
// generated 700 MB record and log (summarised in well under 300 MB), and `check` on books of
// ':' captions, the cheapest words there are, of 10 and of 100 million words (a book holds at
// most 10 million); and `picture` on a 58-byte BMP whose header claims 1 x 67,108,864 pixels
// and whose pixels start where the file ends (decided in well under 50 ms and 20 MB). Each
// counter is the child's peak resident memory; the files are made in the temporary folder on
// first use and removed at the end.
//   TOVALEEN_BENCH_TOOL=PATH bench_hostile       measures another build of the tool the same way
//   TOVALEEN_BENCH_RECORD_MB=N bench_hostile     records and logs of N MB instead of 700

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "QuietRun.h"

namespace fs = std::filesystem;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

std::string Tool() {
    const char* other = std::getenv("TOVALEEN_BENCH_TOOL");
    return other && *other ? other : TOVALEEN_TOOL;
}

size_t RecordBytes() {
    const char* mb = std::getenv("TOVALEEN_BENCH_RECORD_MB");
    return static_cast<size_t>(mb && *mb ? std::atol(mb) : 700) * 1024 * 1024;
}

fs::path Scratch(const std::string& name) {
    return fs::temp_directory_path() /
           ("tovaleen-bench-" + std::to_string(::getpid()) + "-" + name);
}

// The command's peak resident memory in MiB, or a negative number when it did not run.
double PeakMiB(const std::vector<std::string>& command) {
    rusage usage{};
    if (RunQuietly(command, &usage) < 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024.0 / kMiB;
}

// Writes lines made by `line(i)` until the file holds `bytes`.
template <class Line> fs::path Generate(const std::string& name, size_t bytes, Line line) {
    const fs::path path = Scratch(name);
    if (fs::exists(path))
        return path;
    FILE* out = std::fopen(path.c_str(), "wb");
    size_t written = 0;
    for (long i = 0; written < bytes; ++i) {
        const std::string text = line(i);
        written += std::fwrite(text.data(), 1, text.size(), out);
    }
    std::fclose(out);
    return path;
}

// A classroom's record: readings of 20 pages, each page shown and its 100 words moved through.
fs::path Record() {
    return Generate("record.csv", RecordBytes(), [](long i) {
        const long reading = i / 2001, step = i % 2001;
        char time[64];
        std::snprintf(time, sizeof time, "2026-%02ld-%02ldT%02ld:%02ld:%02ld.000+01:00",
                      1 + reading / 672 % 12, 1 + reading / 24 % 28, reading % 24, step / 60 % 60,
                      step % 60);
        const std::string head = std::string(time) + ",Reader " + std::to_string(reading % 30) +
                                 ",/books/book" + std::to_string(reading % 50) + ".ubk,";
        if (step == 0)
            return (i == 0 ? std::string("time,reader,book,page,word,text,event\n") : "") + head +
                   "0,,The Red Kite,open\n";
        const long page = 1 + (step - 1) / 100, word = (step - 1) % 100;
        return head + std::to_string(page) + "," +
               (word == 0 ? ",The red kite flies high over the hill,page\n"
                          : std::to_string(word) + ",kite,word\n");
    });
}

// A classroom's log: runs of one reader, each with a book read and commented.
fs::path Log() {
    return Generate("dededu.log", RecordBytes(), [](long i) {
        return std::string("Program started at 09:00:00AM Tuesday  November 13  2001\n"
                           "User:Reader ") +
               std::to_string(i % 30) + "\nFile: /books/book" + std::to_string(i % 50) +
               ".ubk opened at 09:01:00AM Tuesday  November 13  2001\n"
               "Lovely pictures, read it twice\nBook opened for 0:12:00\n"
               "Program active for 0:13:00\n"
               "Program exited at 09:13:00AM Tuesday  November 13  2001\n";
    });
}

// A book of `pages` caption lines of a million ':' each, written a page at a time: the
// benchmark's own memory counts in its children's peak, since a child starts as a copy of it.
fs::path ColonBook(int pages) {
    const std::string block = "#PAGE 1\n#IMAGE a.png\n#CAPTION " + std::string(999999, ':') + "\n";
    const std::string header =
        "#TITLE Colons\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES " + std::to_string(pages) + "\n";
    return Generate("colons-" + std::to_string(pages) + ".ubk",
                    header.size() + block.size() * static_cast<size_t>(pages),
                    [&](long i) { return i == 0 ? header : block; });
}

// Little-endian fields of a BMP header.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// 58 bytes: the file header, whose pixels start at its end, the 40-byte header of a bottom-up
// 24-bit picture of 1 x 67,108,864 pixels, and 4 bytes between them.
fs::path TallBmpWithoutRows() {
    std::string bytes = "BM";
    for (std::uint32_t field : {58u, 0u, 58u})
        Put(bytes, field, 4);
    for (std::uint32_t field : {40u, 1u, 67'108'864u})
        Put(bytes, field, 4);
    Put(bytes, 1, 2);  // planes
    Put(bytes, 24, 2); // bits per pixel
    for (std::uint32_t field : {0u, 0u, 2835u, 2835u, 0u, 0u})
        Put(bytes, field, 4);
    Put(bytes, 0, 4);
    return Generate("tall.bmp", bytes.size(), [&](long) { return bytes; });
}

void Measure(benchmark::State& state, const fs::path& file, std::vector<std::string> command) {
    double peak = 0;
    for (auto _ : state)
        peak = PeakMiB(command);
    if (peak < 0)
        state.SkipWithError("the tool did not run");
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(file)) / kMiB;
    state.counters["peak_MiB"] = peak;
}

void BM_LogPagesPeakMemory(benchmark::State& state) {
    const fs::path record = Record();
    Measure(state, record, {Tool(), "log", "--pages", "--csv", record.string()});
}

void BM_LogPeakMemory(benchmark::State& state) {
    const fs::path log = Log();
    Measure(state, log, {Tool(), "log", "--csv", log.string()});
}

// range(0): the book's pages, each a caption of a million words.
void BM_CheckColonBookPeakMemory(benchmark::State& state) {
    const fs::path book = ColonBook(static_cast<int>(state.range(0)));
    Measure(state, book, {Tool(), "check", book.string()});
}

// Each run is the whole tool, started, deciding and ending; the time is its wall time.
void BM_PictureWithoutRows(benchmark::State& state) {
    const fs::path bmp = TallBmpWithoutRows();
    double peak = 0;
    for (auto _ : state) {
        rusage usage{};
        if (RunQuietly({Tool(), "picture", bmp.string()}, &usage) < 0) {
            state.SkipWithError("the tool did not run");
            return;
        }
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) * 1024.0 / kMiB);
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(bmp));
    state.counters["peak_MiB"] = peak;
}

} // namespace

BENCHMARK(BM_PictureWithoutRows)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogPagesPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LogPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CheckColonBookPeakMemory)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name :
         {"record.csv", "dededu.log", "colons-10.ubk", "colons-100.ubk", "tall.bmp"})
        fs::remove(Scratch(name));
    return 0;
}
