// Times page turns in the real reader as a person sees them: a Right or Left key sent through
// XTest, then the reader's window read back from the X server until it shows something new.
//
// Usage: turn-timer WINDOW PAGES
// WINDOW is the reader's main window (an X window id), which has the keyboard focus and shows
// a book's title page; PAGES is the book's number of pages.
//
// First, one turn a second through the whole book: each page's first showing, and two
// revisits right after it (Left to the page before, Right back). Then PAGES turns of Right,
// one every 100 ms: when each page showed after its key, and whether every page showed.
// Prints one line per turn and the medians and 95th percentiles.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto kPollGap = std::chrono::microseconds(500);
constexpr auto kTurnTimeout = std::chrono::seconds(20);
constexpr auto kSlowTurn = std::chrono::milliseconds(1000);
constexpr auto kRevisitGap = std::chrono::milliseconds(500);
constexpr auto kFastTurn = std::chrono::milliseconds(100);
// How long the fast turns may take to reach the last page: a slow reader's every read.
constexpr auto kFastTimeout = std::chrono::seconds(120);

class ReaderWindow {
public:
    ReaderWindow(Display* display, Window window) : m_display(display), m_window(window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        m_width = static_cast<unsigned>(attributes.width);
        m_height = static_cast<unsigned>(attributes.height);
    }

    // A fingerprint of what the window shows now.
    std::uint64_t Shown() const {
        XImage* image = XGetImage(m_display, m_window, 0, 0, m_width, m_height, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        std::uint64_t hash = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
        const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * m_height;
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        XDestroyImage(image);
        return hash;
    }

    void Press(KeySym key) const {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }

    // Sends the key and waits until the window shows something other than `before`; the
    // milliseconds that took and what it then shows, once two readings agree.
    std::optional<std::pair<double, std::uint64_t>> Turn(KeySym key, std::uint64_t before) const {
        const Clock::time_point sent = Clock::now();
        Press(key);
        while (Clock::now() - sent < kTurnTimeout) {
            const std::uint64_t now = Shown();
            if (now != before) {
                const double took = Milliseconds(Clock::now() - sent).count();
                std::uint64_t settled = now;
                for (std::uint64_t again = Shown(); again != settled; again = Shown())
                    settled = again;
                return std::make_pair(took, settled);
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: turn-timer WINDOW PAGES\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int pages = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor) || pages < 2) {
        std::fprintf(stderr, "turn-timer: no display with XTest, or fewer than two pages\n");
        return 2;
    }
    const ReaderWindow screen(display, window);

    std::vector<double> first, revisit;
    std::map<std::uint64_t, int> pageOf;
    std::vector<std::uint64_t> shownOf(static_cast<std::size_t>(pages) + 1);
    std::uint64_t shown = screen.Shown();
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
        pageOf[shown] = page;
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

    // Right every 100 ms from the last page: pages 1 to PAGES again, each expected in turn.
    std::vector<Clock::time_point> sent(static_cast<std::size_t>(pages) + 1);
    std::vector<std::optional<double>> latency(static_cast<std::size_t>(pages) + 1);
    const Clock::time_point start = Clock::now();
    int keys = 0;
    int last = pages;
    while (Clock::now() - start < kFastTimeout) {
        if (keys < pages && Clock::now() >= start + kFastTurn * keys) {
            ++keys;
            sent[static_cast<std::size_t>(keys)] = Clock::now();
            screen.Press(XK_Right);
        }
        const auto found = pageOf.find(screen.Shown());
        if (found != pageOf.end() && found->second <= keys && !latency[found->second]) {
            latency[found->second] =
                Milliseconds(Clock::now() - sent[static_cast<std::size_t>(found->second)]).count();
            last = found->second;
        }
        if (keys == pages && last == pages)
            break;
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
    const bool endsRight = screen.Shown() == shownOf[static_cast<std::size_t>(pages)];
    std::printf("\n");
    Summarise("first showing (1 a second)", first);
    Summarise("revisit", revisit);
    Summarise("key to page (1 per 100 ms)", fast);
    std::printf("1 per 100 ms: %d of %d pages seen on screen; ends on the last page: %s\n",
                pages - missed, pages,
                endsRight ? "yes" : "NO (a key was lost, or not within the time limit)");
    XCloseDisplay(display);
    return endsRight ? 0 : 1;
}
