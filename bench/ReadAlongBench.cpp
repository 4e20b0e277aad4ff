// Read Along through the real speech-dispatcher: how long after the engine reports a mark the
// reader's highlight stands on that word. Each iteration turns to the next page of the sample
// book with Right and follows the voice to the caption's last word; the iteration's time is the
// mean delay of its marks, the counters the worst one and the number of marks.
// Needs a speech daemon: run it through bench/read-along.sh, which starts a private one.
#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <mutex>

#include "app/MainFrame.h"
#include "app/NimbrelApp.h"
#include "bench/ReaderBenchMain.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "view/NimbrelView.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPageWait = 10000;

// When the engine reported each mark of the text it reads now.
struct Reached {
    std::mutex mutex;
    std::map<int, Clock::time_point> at;
};
Reached g_reached;

// speech-dispatcher's engine, stamping every mark as it is reported.
class TimedEngine : public platform::SpeechEngine {
public:
    TimedEngine() {
        m_engine->SetReporter([this](const CString& mark) {
            if (!mark.IsEmpty()) {
                std::lock_guard lock(g_reached.mutex);
                g_reached.at[std::atoi(mark.GetString())] = Clock::now();
            }
            Report(mark);
        });
    }
    bool Open(const CString& voice, double rate) override { return m_engine->Open(voice, rate); }
    void Stop() override { m_engine->Stop(); }
    bool Say(const platform::SpeechText& text) override {
        {
            std::lock_guard lock(g_reached.mutex);
            g_reached.at.clear();
        }
        return m_engine->Say(text);
    }
    std::vector<platform::SpeechVoice> Voices() override { return m_engine->Voices(); }

private:
    std::unique_ptr<platform::SpeechEngine> m_engine = platform::MakeSpeechDispatcherEngine();
};

std::unique_ptr<platform::SpeechEngine> MakeTimedEngine() {
    return std::make_unique<TimedEngine>();
}

int Highlight(CNimbrelView* view) {
    const CBookPage* page =
        view->CurrentBook() ? view->CurrentBook()->PageAt(view->m_nPage) : nullptr;
    return page ? page->m_caption.m_nHighlight : -2;
}

int LastWord(CNimbrelView* view) {
    const CBookPage* page =
        view->CurrentBook() ? view->CurrentBook()->PageAt(view->m_nPage) : nullptr;
    return page ? page->m_caption.m_words.GetSize() - 1 : -1;
}

void MarkToHighlight(benchmark::State& state) {
    platform::SetSpeechEngineFactory(MakeTimedEngine);
    CSettings(kSettingsRegistryKey, kSettingsApplication)
        .WriteProfileInt(settings::kReadAlong.section, settings::kReadAlong.name, 1);
    platform::RecordingResponder responder; // the feedback dialog at the exit answers itself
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
    while (!frame->Widget()->windowHandle() || !frame->Widget()->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    double worst = 0;
    long long marks = 0;
    for (auto _ : state) {
        // Each page keeps its highlight: start every visit from none, as on a first reading.
        if (!view->CurrentBook()) {
            state.SkipWithError("the sample book did not open");
            break;
        }
        for (CBookPage& page : view->CurrentBook()->m_Pages)
            page.m_caption.m_nHighlight = -1;
        view->SendMessage(WM_KEYDOWN, VK_RIGHT);
        const int last = LastWord(view);
        double total = 0;
        int seen = 0;
        int shown = Highlight(view);
        const QDeadlineTimer deadline(kPageWait);
        while (shown != last && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            const int now = Highlight(view);
            if (now == shown)
                continue;
            shown = now;
            std::lock_guard lock(g_reached.mutex);
            auto reached = g_reached.at.find(now);
            if (reached == g_reached.at.end())
                continue;
            const double delay =
                std::chrono::duration<double>(Clock::now() - reached->second).count();
            total += delay;
            worst = std::max(worst, delay);
            ++seen;
        }
        if (shown != last) {
            state.SkipWithError("the highlight did not reach the last word: is a daemon running?");
            break;
        }
        marks += seen;
        state.SetIterationTime(seen ? total / seen : 0);
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["marks"] = static_cast<double>(marks);
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    app.ExitInstance();
    platform::SetSpeechEngineFactory(nullptr);
}

BENCHMARK(MarkToHighlight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return RunReaderBenchmarks(argc, argv, "tovaleen-read-along-bench");
}
