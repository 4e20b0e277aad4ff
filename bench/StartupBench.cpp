// Start-up to the first painted frame: the reader's InitInstance (settings, template, frame,
// bars, view, initial update, show) until the view has painted, beside a bare Qt main window
// of the same size shown until it has painted (the floor). Both end at the first paint event of
// what they show, with nothing but event processing in between.
//
// In-process runs repeat a start-up in a process where Qt, its fonts and its plugins are
// already warm; the *Process cases time what a person waits for: a whole process, from its
// start to its first paint, for the reader's own entry and for the bare window (alone, and
// drawing one line of text). Run the cases under one load side by side, for instance with
// --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true, and under Xvfb with
// QT_QPA_PLATFORM=xcb for the figures of a real display.
#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include "app/MainFrame.h"
#include "app/NimbrelApp.h"
#include "bench/ReaderBenchMain.h"
#include "view/NimbrelView.h"

namespace {

class PaintedWindow : public QMainWindow {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        painted = true;
    }
};

void BareMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        PaintedWindow window;
        window.resize(800, 600);
        window.show();
        while (!window.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Notes the first paint of the reading view, whenever the window system asks for it.
class ViewPaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType() &&
            dynamic_cast<CNimbrelView*>(CWnd::FromWidget(static_cast<QWidget*>(object))))
            painted = true;
        return false;
    }
};

void ReaderStartup(benchmark::State& state) {
    ViewPaintWatch watch;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = false;
        CNimbrelApp app;
        app.SetArguments({CString("tovaleen")});
        if (!app.InitInstance()) {
            state.SkipWithError("start-up failed");
            break;
        }
        // The same end point as the bare window's: the view has painted once.
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.PauseTiming();
        app.m_pMainWnd->SendMessage(WM_CLOSE);
        app.ExitInstance();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
}

BENCHMARK(BareMainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderStartup)->Unit(benchmark::kMillisecond);

// Runs one probe process to its first paint; it inherits this process's environment.
void RunProbe(benchmark::State& state, std::vector<const char*> arguments) {
    arguments.push_back(nullptr);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, arguments[0], nullptr, nullptr,
                        const_cast<char* const*>(arguments.data()), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the probe did not paint and exit cleanly");
            break;
        }
    }
}

void BareMainWindowProcess(benchmark::State& state) {
    RunProbe(state, {TOVALEEN_PROBE_BARE});
}
void BareMainWindowWithTextProcess(benchmark::State& state) {
    RunProbe(state, {TOVALEEN_PROBE_BARE, "--text"});
}
void ReaderProcess(benchmark::State& state) {
    RunProbe(state, {TOVALEEN_PROBE_READER});
}

BENCHMARK(BareMainWindowProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareMainWindowWithTextProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReaderProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunReaderBenchmarks(argc, argv, "tovaleen-startup-bench");
}
