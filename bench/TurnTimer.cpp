// Times page turns in the real reader as a person sees them: a Right or Left key sent through
// XTest, then the reader's window read back from the X server until it shows something new.
//
// Usage: turn-timer WINDOW PAGES [--save FILE | --fast FILE]
// WINDOW is the reader's main window (an X window id), which has the keyboard focus and shows
// a book's title page; PAGES is the book's number of pages. --save writes what each page showed
// to FILE; --fast reads it back and sends only the Right every 100 ms, from the title page.
//
// First, one turn a second through the whole book: each page's first showing, and two
// revisits right after it (Left to the page before, Right back), each timed until the window
// shows the page whole and stays so. Then PAGES turns of Right, one every 100 ms: when each
// page showed after its key (known by its caption and what lies below its picture, so that a
// page still waiting for its picture counts as shown), whether every page showed, and when
// the last page's whole picture was there after the last key. Prints one line per turn and the
// medians and 95th percentiles.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto kPollGap = std::chrono::microseconds(500);
// The rows looked at while a page's picture is awaited.
constexpr unsigned kStripRows = 8;
constexpr auto kTurnTimeout = std::chrono::seconds(20);
constexpr auto kSlowTurn = std::chrono::milliseconds(1000);
constexpr auto kRevisitGap = std::chrono::milliseconds(500);
constexpr auto kFastTurn = std::chrono::milliseconds(100);
// How long the fast turns may take to reach the last page: a slow reader's every read.
constexpr auto kFastTimeout = std::chrono::seconds(120);
// A turn is over once the window has not changed for this long: longer than a picture read
// beside the window takes, so that a page still waiting for its picture is not taken as shown.
constexpr auto kSettled = std::chrono::milliseconds(700);

// What the window shows: a fingerprint of each row.
using Shot = std::vector<std::uint64_t>;

// A hash of `size` bytes, taken eight at a time (a row of 32-bit pixels is a whole number of
// them), so that reading the window back stays quick next to a frame.
std::uint64_t Fingerprint(const unsigned char* bytes, std::size_t size,
                          std::uint64_t hash = 1469598103934665603ull) {
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        hash = (hash ^ word) * 1099511628211ull;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class ReaderWindow {
public:
    ReaderWindow(Display* display, Window window) : m_display(display), m_window(window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        m_width = static_cast<unsigned>(attributes.width);
        m_height = static_cast<unsigned>(attributes.height);
    }

    // What the window shows now.
    Shot Shown() const {
        Shot rows;
        XImage* image = XGetImage(m_display, m_window, 0, 0, m_width, m_height, AllPlanes, ZPixmap);
        if (!image)
            return rows;
        const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
        const std::size_t line = static_cast<std::size_t>(image->bytes_per_line);
        for (unsigned y = 0; y < m_height; ++y)
            rows.push_back(Fingerprint(bytes + y * line, line));
        XDestroyImage(image);
        return rows;
    }

    // Whether rows `from` to `from + count` show what those rows of `shot` show: a look at a
    // strip, cheap enough to repeat without loading the X server as whole reads do.
    bool StripShows(const Shot& shot, unsigned from, unsigned count) const {
        if (from + count > shot.size() || from + count > m_height)
            return false;
        XImage* image = XGetImage(m_display, m_window, 0, static_cast<int>(from), m_width, count,
                                  AllPlanes, ZPixmap);
        if (!image)
            return false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
        const std::size_t line = static_cast<std::size_t>(image->bytes_per_line);
        bool same = true;
        for (unsigned y = 0; y < count && same; ++y)
            same = Fingerprint(bytes + y * line, line) == shot[from + y];
        XDestroyImage(image);
        return same;
    }

    void Press(KeySym key) const {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }

    // Sends the key and waits until the window shows something other than `before` and then
    // stays unchanged for kSettled; the milliseconds until its last change, and what it shows.
    std::optional<std::pair<double, Shot>> Turn(KeySym key, Shot before) const {
        const Clock::time_point sent = Clock::now();
        Press(key);
        std::optional<Clock::time_point> changed;
        Shot shown = before;
        while (Clock::now() - sent < kTurnTimeout) {
            const Shot now = Shown();
            if (now != shown) {
                changed = Clock::now();
                shown = now;
            } else if (changed && Clock::now() - *changed >= kSettled) {
                return std::make_pair(Milliseconds(*changed - sent).count(), shown);
            }
            std::this_thread::sleep_for(kPollGap);
        }
        return std::nullopt;
    }

private:
    Display* m_display;
    Window m_window;
    unsigned m_width = 0;
    unsigned m_height = 0;
};

// The first row below the pictures of two pages showing `a` and `b`: past the first run of
// rows that differ, which is their pictures'; 0 when there is none.
std::size_t BelowPictures(const Shot& a, const Shot& b) {
    std::size_t y = 0;
    const std::size_t rows = std::min(a.size(), b.size());
    while (y < rows && a[y] == b[y])
        ++y;
    while (y < rows && a[y] != b[y])
        ++y;
    return y < rows ? y : 0;
}

// The fingerprint of the rows of `shot` from `top` down.
std::uint64_t Band(const Shot& shot, std::size_t top) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t y = top; y < shot.size(); ++y)
        hash = Fingerprint(reinterpret_cast<const unsigned char*>(&shot[y]), sizeof shot[y], hash);
    return hash;
}

// Nearest-rank percentile.
double Percentile(std::vector<double> values, double percent) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t rank =
        static_cast<std::size_t>(std::max(1.0, percent / 100.0 * values.size() + 0.999999));
    return values[std::min(rank, values.size()) - 1];
}

void Summarise(const char* what, const std::vector<double>& values) {
    std::printf("%-28s n %3zu  median %8.1f ms  p95 %8.1f ms  max %8.1f ms\n", what, values.size(),
                Percentile(values, 50), Percentile(values, 95),
                values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()));
}

void SleepUntil(Clock::time_point when) {
    std::this_thread::sleep_until(when);
}

// Right every 100 ms, PAGES times, from the last page or the title page: pages 1 to PAGES,
// each expected in turn, known by its band below row `top`; `whole` is what the last page
// shows with its picture. Prints when each showed after its key; true when the last page's
// whole picture came.
bool FastKeys(const ReaderWindow& screen, int pages, std::size_t top,
              const std::vector<std::uint64_t>& bands, const Shot& whole, const char* what) {
    std::map<std::uint64_t, int> pageOf;
    for (int page = 1; page <= pages; ++page)
        pageOf[bands[static_cast<std::size_t>(page)]] = page;
    if (pageOf.size() != static_cast<std::size_t>(pages)) {
        std::printf("the pages can't be told apart below row %zu\n", top);
        return false;
    }
    std::vector<Clock::time_point> sent(static_cast<std::size_t>(pages) + 1);
    std::vector<std::optional<double>> latency(static_cast<std::size_t>(pages) + 1);
    std::optional<double> lastWhole;
    const Clock::time_point start = Clock::now();
    int keys = 0;
    while (Clock::now() - start < kFastTimeout) {
        if (keys < pages && Clock::now() >= start + kFastTurn * keys) {
            ++keys;
            sent[static_cast<std::size_t>(keys)] = Clock::now();
            screen.Press(XK_Right);
        }
        // The last page shown, only its picture is awaited: a strip across the middle of the
        // window is looked at until it shows the picture, and then the whole window, so that the
        // X server's copying of whole windows does not slow the reader's reading.
        if (keys == pages && latency[static_cast<std::size_t>(pages)] &&
            !screen.StripShows(whole, static_cast<unsigned>(whole.size() / 2), kStripRows)) {
            std::this_thread::sleep_for(kPollGap);
            continue;
        }
        const Shot now = screen.Shown();
        const auto found = pageOf.find(Band(now, top));
        if (found != pageOf.end() && found->second <= keys && !latency[found->second])
            latency[found->second] =
                Milliseconds(Clock::now() - sent[static_cast<std::size_t>(found->second)]).count();
        if (keys == pages && latency[static_cast<std::size_t>(pages)] && now == whole) {
            lastWhole = Milliseconds(Clock::now() - sent[static_cast<std::size_t>(pages)]).count();
            break;
        }
        std::this_thread::sleep_for(kPollGap);
    }
    std::vector<double> fast;
    int missed = 0;
    for (int page = 1; page <= pages; ++page) {
        if (latency[page])
            fast.push_back(*latency[page]);
        else
            ++missed;
    }
    char title[96];
    std::snprintf(title, sizeof title, "key to page%s (1 per 100 ms)", what);
    Summarise(title, fast);
    std::printf("1 per 100 ms: %d of %d pages seen on screen; ends on the last page: %s\n",
                pages - missed, pages,
                lastWhole ? "yes" : "NO (a key was lost, or not within the time limit)");
    if (lastWhole)
        std::printf("last key to the last page's whole picture%s: %.1f ms\n", what, *lastWhole);
    return lastWhole.has_value();
}

// What the fast keys need of the pages, as text: the band's top row, each page's band, and the
// rows of the last page whole.
bool Save(const char* path, std::size_t top, const std::vector<std::uint64_t>& bands,
          const Shot& whole) {
    std::FILE* file = std::fopen(path, "w");
    if (!file)
        return false;
    std::fprintf(file, "%zu %zu %zu\n", top, bands.size(), whole.size());
    for (const std::uint64_t value : bands)
        std::fprintf(file, "%llu\n", static_cast<unsigned long long>(value));
    for (const std::uint64_t value : whole)
        std::fprintf(file, "%llu\n", static_cast<unsigned long long>(value));
    return std::fclose(file) == 0;
}

bool Load(const char* path, std::size_t& top, std::vector<std::uint64_t>& bands, Shot& whole) {
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    std::size_t bandCount = 0, rows = 0;
    bool read = std::fscanf(file, "%zu %zu %zu", &top, &bandCount, &rows) == 3 &&
                bandCount < 100000 && rows < 100000;
    const auto values = [&](std::vector<std::uint64_t>& into, std::size_t count) {
        unsigned long long value = 0;
        for (std::size_t i = 0; read && i < count; ++i) {
            read = std::fscanf(file, "%llu", &value) == 1;
            into.push_back(value);
        }
    };
    if (read) {
        values(bands, bandCount);
        values(whole, rows);
    }
    std::fclose(file);
    return read;
}

} // namespace

int main(int argc, char** argv) {
    const bool option =
        argc == 5 && (std::strcmp(argv[3], "--save") == 0 || std::strcmp(argv[3], "--fast") == 0);
    if (argc != 3 && !option) {
        std::fprintf(stderr, "usage: turn-timer WINDOW PAGES [--save FILE | --fast FILE]\n");
        return 2;
    }
    const char* save = option && argv[3][2] == 's' ? argv[4] : nullptr;
    const char* fastOnly = option && argv[3][2] == 'f' ? argv[4] : nullptr;
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int pages = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor) || pages < 2) {
        std::fprintf(stderr, "turn-timer: no display with XTest, or fewer than two pages\n");
        return 2;
    }
    const ReaderWindow screen(display, window);
    if (fastOnly) {
        std::size_t top = 0;
        std::vector<std::uint64_t> bands;
        Shot whole;
        if (!Load(fastOnly, top, bands, whole) ||
            bands.size() != static_cast<std::size_t>(pages) + 1) {
            std::printf("can't read the pages from %s\n", fastOnly);
            return 1;
        }
        const bool ended = FastKeys(screen, pages, top, bands, whole, ", book just opened");
        XCloseDisplay(display);
        return ended ? 0 : 1;
    }

    std::vector<double> first, revisit;
    std::vector<Shot> shownOf(static_cast<std::size_t>(pages) + 1);
    Shot shown = screen.Shown();
    for (int page = 1; page <= pages; ++page) {
        const Clock::time_point start = Clock::now();
        const auto turn = screen.Turn(XK_Right, shown);
        if (!turn) {
            std::printf("page %d never showed\n", page);
            return 1;
        }
        first.push_back(turn->first);
        shown = turn->second;
        shownOf[static_cast<std::size_t>(page)] = shown;
        if (page == 1) {
            std::printf("page %2d first %7.1f ms\n", page, turn->first);
            SleepUntil(start + kSlowTurn);
            continue;
        }
        SleepUntil(start + kSlowTurn);
        const auto back = screen.Turn(XK_Left, shown);
        SleepUntil(Clock::now() + kRevisitGap);
        const auto again = back ? screen.Turn(XK_Right, back->second) : std::nullopt;
        if (!back || !again || again->second != shown) {
            std::printf("page %d: the revisits did not show the pages again\n", page);
            return 1;
        }
        revisit.push_back(back->first);
        revisit.push_back(again->first);
        std::printf("page %2d first %7.1f ms  revisits %6.1f %6.1f ms\n", page, turn->first,
                    back->first, again->first);
        SleepUntil(Clock::now() + kSlowTurn);
    }

    const std::size_t top = BelowPictures(shownOf[1], shownOf[2]);
    std::vector<std::uint64_t> bands(static_cast<std::size_t>(pages) + 1);
    for (int page = 1; page <= pages; ++page)
        bands[static_cast<std::size_t>(page)] = Band(shownOf[static_cast<std::size_t>(page)], top);
    std::printf("\n");
    Summarise("first showing (1 a second)", first);
    Summarise("revisit", revisit);
    if (save && !Save(save, top, bands, shownOf.back())) {
        std::printf("can't write %s\n", save);
        return 1;
    }
    const bool ended = FastKeys(screen, pages, top, bands, shownOf.back(), "");
    XCloseDisplay(display);
    return ended ? 0 : 1;
}
