// A page turn (Right on the sample book, repainted at once) with read-aloud off and on. On, the
// text goes to an engine that takes 50 ms for every text, as a slow speech daemon does, or to
// the system's own engine: the page turn must not wait for either.
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/MainFrame.h"
#include "app/NimbrelApp.h"
#include "bench/ReaderBenchMain.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "view/NimbrelView.h"

namespace {

enum Speech { kOff, kSlowEngine, kSystemEngine };

class SlowEngine : public platform::SpeechEngine {
public:
    bool Open(const CString&, double) override { return true; }
    void Stop() override {}
    bool Say(const platform::SpeechText&) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return true;
    }
    std::vector<platform::SpeechVoice> Voices() override { return {}; }
};

std::unique_ptr<platform::SpeechEngine> MakeSlowEngine() {
    return std::make_unique<SlowEngine>();
}

void PageTurn(benchmark::State& state) {
    const auto speech = static_cast<Speech>(state.range(0));
    platform::SetSpeechEngineFactory(speech == kSlowEngine ? MakeSlowEngine : nullptr);
    CSettings(kSettingsRegistryKey, kSettingsApplication)
        .WriteProfileInt(settings::kReadAloud.section, settings::kReadAloud.name,
                         speech == kOff ? 0 : 1);
    {
        // The feedback dialog at the exit answers itself.
        platform::RecordingResponder responder;
        platform::ScopedModalResponder seam(&responder);
        CNimbrelApp app;
        NameAsTheProgram(app);
        app.SetArguments({CString("tovaleen"), CString(TOVALEEN_SAMPLE_BOOK)});
        if (!app.InitInstance()) {
            state.SkipWithError("start-up failed");
            return;
        }
        auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
        auto* view = static_cast<CNimbrelView*>(frame->GetActiveView());
        // Shown and exposed, so that each turn repaints at once as on screen.
        while (!frame->Widget()->windowHandle() || !frame->Widget()->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        for (int page = 0; page < 8; ++page) // every picture decoded once
            view->SendMessage(WM_KEYDOWN, VK_RIGHT);
        for (auto _ : state)
            view->SendMessage(WM_KEYDOWN, VK_RIGHT);
        if (view->CurrentBook() == nullptr || view->CurrentBook()->m_nPages != 4)
            state.SkipWithError("the sample book did not open");
        app.m_pMainWnd->SendMessage(WM_CLOSE);
        app.ExitInstance();
    }
    platform::SetSpeechEngineFactory(nullptr);
}

BENCHMARK(PageTurn)
    ->ArgName("speech")
    ->Arg(kOff)
    ->Arg(kSlowEngine)
    ->Arg(kSystemEngine)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return RunReaderBenchmarks(argc, argv, "tovaleen-read-aloud-bench");
}
