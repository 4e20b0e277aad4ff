// The bookshelf with 200 books, each with a 4000 x 3000 JPEG cover of its own: how long from
// File, Bookshelf until the shelf has painted, and until every cover is on it, with a cold
// cache (emptied before each run) and a warm one; the same for 200 EPUBs, each holding such a
// JPEG as its first page's picture; and for a shelf of hostile files. The
// reader's peak memory is reported as peak_MiB (the process's largest resident set; run a case
// alone for its own figure). Run offscreen or, for a real display's figures, under Xvfb with
// QT_QPA_PLATFORM=xcb.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "app/MainFrame.h"
#include "app/NimbrelApp.h"
#include "bench/ReaderBenchMain.h"
#include "epub/EpubFixture.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "shelf/BookshelfDlg.h"
#include "shelf/CoverCache.h"
#include "shelf/ShelfFolders.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBooks = 200;
const fs::path kHome = fs::temp_directory_path() / "tovaleen-bench-shelf";
const fs::path kEpubHome = fs::temp_directory_path() / "tovaleen-bench-epub-shelf";
const fs::path kBadHome = fs::temp_directory_path() / "tovaleen-bench-bad-shelf";

const fs::path kShelfPicture = fs::temp_directory_path() / "tovaleen-bench-shelf-picture.jpg";

// The 4000 x 3000 photo every book of the shelves has for its cover, written once.
void MakeShelfPicture() {
    if (fs::exists(kShelfPicture))
        return;
    QImage picture(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb(x * 255 / 4000, y * 255 / 3000, (x ^ y) & 0xFF);
    }
    picture.save(QString::fromStdString(kShelfPicture.string()), "JPEG", 85);
}

// The shelf's books, written once: ~/Books/bookNNN/bookNNN.ubk beside its own picture.
void MakeShelf() {
    if (fs::exists(kHome / "Books" / "done"))
        return;
    MakeShelfPicture();
    const fs::path first = kShelfPicture;
    for (int i = 0; i < kBooks; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "book%03d", i);
        const fs::path folder = kHome / "Books" / name;
        fs::create_directories(folder);
        fs::copy_file(first, folder / (std::string(name) + ".jpg"),
                      fs::copy_options::overwrite_existing);
        std::ofstream(folder / (std::string(name) + ".ubk"))
            << "#TITLE Book " << i << "\n#AUTHOR Bench\n#REVDATE 1/1/2026\n#PAGES 1\n#PAGE 1\n"
            << "#IMAGE " << name << ".jpg\n#CAPTION a:picture\n";
    }
    std::ofstream(kHome / "Books" / "done");
}

// The EPUB shelf, written once: ~/Books/bookNNN.epub, a page of the photo and a few words.
void MakeEpubShelf() {
    using namespace epubfixture;
    if (fs::exists(kEpubHome / "Books" / "done"))
        return;
    MakeShelfPicture();
    const std::string photo = ReadFile(kShelfPicture);
    fs::create_directories(kEpubHome / "Books");
    for (int i = 0; i < kBooks; ++i) {
        SimpleBook book;
        book.metadata = "<dc:identifier id=\"uid\">book" + std::to_string(i) +
                        "</dc:identifier><dc:title>Book " + std::to_string(i) +
                        "</dc:title><dc:language>en</dc:language>";
        book.bodies = {"<div><img src=\"photo.jpg\" alt=\"\"/></div><p>a picture</p>"};
        book.extra = {{"OEBPS/photo.jpg", photo}};
        char name[16];
        std::snprintf(name, sizeof name, "book%03d", i);
        WriteZip(kEpubHome / "Books" / (std::string(name) + ".epub"), Build(book));
    }
    std::ofstream(kEpubHome / "Books" / "done");
}

// The hostile shelf: a FIFO and a symlink loop named like books, a folder of 10,000 files, a
// book whose picture claims 67 million pixels and a book of 1,000,000 pages.
void MakeBadShelf() {
    const fs::path books = kBadHome / "Books";
    if (fs::exists(books / "done"))
        return;
    fs::create_directories(books / "many");
    ::mkfifo((books / "x.ubk").c_str(), 0600);
    std::error_code ignored;
    fs::create_symlink("loop.ubk", books / "loop.ubk", ignored);
    for (int i = 0; i < 10000; ++i)
        std::ofstream(books / "many" / ("file" + std::to_string(i) + ".txt"));
    std::ofstream(books / "huge.ubk") << "#TITLE Huge\n#AUTHOR x\n#REVDATE 1/1/2000\n#PAGES 1\n"
                                         "#PAGE 1\n#IMAGE huge.jpg\n#CAPTION a:b\n";
    std::ofstream(books / "huge.jpg", std::ios::binary)
        << std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x20\x01\x20\x01\x03", 12);
    std::ofstream million(books / "million.ubk");
    million << "#TITLE Million\n#AUTHOR x\n#REVDATE 1/1/2000\n#PAGES 1000000\n";
    for (int page = 1; page <= 1000000; ++page)
        million << "#PAGE " << page << "\n#IMAGE p.jpg\n#CAPTION a:b\n";
    std::ofstream(books / "done");
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Notes the first paint of anything inside the shelf's window.
class ShelfPaintWatch : public QObject {
public:
    Clock::time_point painted{};

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted == Clock::time_point{} &&
            object->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(object)->window();
            if (window == QApplication::activeModalWidget())
                painted = Clock::now();
        }
        return false;
    }
};

void Shelf(benchmark::State& state, const fs::path& home, size_t books, bool warm) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    CSettings(kSettingsRegistryKey, kSettingsApplication)
        .WriteProfileList(settings::kShelf.section, settings::kShelf.name, {});
    CSettings(kSettingsRegistryKey, kSettingsApplication)
        .WriteProfileInt(settings::kBookshelfAtStart.section, settings::kBookshelfAtStart.name, 0);
    CNimbrelApp app;
    app.SetArguments({CString("tovaleen")});
    if (!app.InitInstance()) {
        state.SkipWithError("start-up failed");
        return;
    }
    ShelfPaintWatch watch;
    qApp->installEventFilter(&watch);
    double shown = 0, covers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        if (!warm)
            fs::remove_all(home / "cache", ignored);
        watch.painted = {};
        state.ResumeTiming();
        const Clock::time_point asked = Clock::now();
        Clock::time_point allCovers{};
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* shelf = dialog ? dynamic_cast<CBookshelfDlg*>(CWnd::FromWidget(dialog)) : nullptr;
            if (!shelf || watch.painted == Clock::time_point{} || shelf->CoversRead() < books)
                return;
            allCovers = Clock::now();
            dialog->reject();
        });
        poll.start(1);
        app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_BOOKSHELF);
        shown += Milliseconds(asked, watch.painted);
        covers += Milliseconds(asked, allCovers);
    }
    qApp->removeEventFilter(&watch);
    state.counters["shown_ms"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
    state.counters["all_covers_ms"] =
        benchmark::Counter(covers, benchmark::Counter::kAvgIterations);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    app.ExitInstance();
}

void ShelfColdCache(benchmark::State& state) {
    MakeShelf();
    Shelf(state, kHome, kBooks, false);
}
void ShelfWarmCache(benchmark::State& state) {
    MakeShelf();
    Shelf(state, kHome, kBooks, true);
}
void EpubShelfColdCache(benchmark::State& state) {
    MakeEpubShelf();
    Shelf(state, kEpubHome, kBooks, false);
}
void EpubShelfWarmCache(benchmark::State& state) {
    MakeEpubShelf();
    Shelf(state, kEpubHome, kBooks, true);
}
void BadShelfColdCache(benchmark::State& state) {
    MakeBadShelf();
    Shelf(state, kBadHome, 4, false);
}

BENCHMARK(ShelfColdCache)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShelfWarmCache)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(EpubShelfColdCache)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EpubShelfWarmCache)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BadShelfColdCache)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunReaderBenchmarks(argc, argv, "tovaleen-bench-shelf-settings");
}
