// Start-up to the first painted frame: the reader's InitInstance (settings, template, frame,
// bars, view, initial update, show) until the view has painted, beside a bare Qt main window
// of the same size shown until it has painted (the floor). Both end at the first paint event of
// what they show, with nothing but event processing in between.
#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

#include "app/MainFrame.h"
#include "bench/ReaderBenchMain.h"
#include "app/NimbrelApp.h"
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

} // namespace

int main(int argc, char** argv) {
    return RunReaderBenchmarks(argc, argv, "tovaleen-startup-bench");
}
