#include "platform/Speech.h"

#include <QCoreApplication>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/QtText.h"

using platform::FromQt;
using platform::SpeechEngine;
using platform::ToQt;

namespace {

// At exit a stuck engine is waited for this long, then left to the end of the process.
constexpr unsigned long kExitWaitMilliseconds = 1000;

// Qt's text to speech, made on the speech thread: connecting to the daemon and listing its
// voices takes a second.
class QtSpeechEngine : public SpeechEngine {
public:
    bool Open(const CString& voice, double rate) override {
        m_speech = std::make_unique<QTextToSpeech>();
        if (m_speech->state() == QTextToSpeech::Error)
            return false;
        if (!voice.IsEmpty())
            ChooseVoice(ToQt(voice));
        if (m_speech->availableVoices().isEmpty())
            return false;
        m_speech->setRate(std::clamp(rate, -1.0, 1.0));
        return true;
    }
    void Stop() override { m_speech->stop(); }
    void Say(const CString& text) override { m_speech->say(ToQt(text)); }

private:
    // The engine lists voices per locale: the voice is looked for in the current locale
    // first, then in every other; a voice found nowhere leaves the default.
    void ChooseVoice(const QString& name) {
        const QLocale original = m_speech->locale();
        QList<QLocale> locales = m_speech->availableLocales();
        locales.prepend(original);
        for (const QLocale& locale : locales) {
            if (locale != m_speech->locale())
                m_speech->setLocale(locale);
            for (const QVoice& voice : m_speech->availableVoices()) {
                if (voice.name() == name) {
                    m_speech->setVoice(voice);
                    return;
                }
            }
        }
        m_speech->setLocale(original);
    }

    std::unique_ptr<QTextToSpeech> m_speech;
};

std::unique_ptr<SpeechEngine> MakeQtEngine() {
    return std::make_unique<QtSpeechEngine>();
}

platform::SpeechEngineFactory g_factory = nullptr;

// Qt finds its speech plugins through the application object; the tool may have none.
void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tovaleen-tool";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

} // namespace

platform::SpeechEngineFactory platform::SetSpeechEngineFactory(SpeechEngineFactory factory) {
    SpeechEngineFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

bool platform::HasSpeechEngine() {
    return g_factory || !QTextToSpeech::availableEngines().isEmpty();
}

std::vector<platform::SpeechVoice> platform::AvailableVoices() {
    EnsureApplication();
    std::vector<SpeechVoice> voices;
    if (QTextToSpeech::availableEngines().isEmpty())
        return voices;
    QTextToSpeech speech;
    if (speech.state() == QTextToSpeech::Error)
        return voices;
    QList<QLocale> locales = speech.availableLocales();
    std::sort(locales.begin(), locales.end(),
              [](const QLocale& a, const QLocale& b) { return a.name() < b.name(); });
    // The "C" locale lists every voice again, under no language.
    locales.removeIf([](const QLocale& locale) { return locale == QLocale::c(); });
    for (const QLocale& locale : locales) {
        speech.setLocale(locale);
        for (const QVoice& voice : speech.availableVoices())
            voices.push_back({FromQt(voice.name()), FromQt(locale.name())});
    }
    return voices;
}

// The speech thread and what waits for it. The window's thread only queues; the speech
// thread opens the engine and passes each text on.
struct CSpeech::Worker {
    enum class State { Unknown, Available, Unavailable };
    struct Task {
        enum Kind { Open, Stop, Say } kind;
        CString text;
        double rate = 0;
    };

    Worker() : engine(g_factory ? g_factory() : MakeQtEngine()) {
        state = platform::HasSpeechEngine() ? State::Unknown : State::Unavailable;
    }

    // Queues `task`. A stop or a text replaces every stop and text still waiting.
    void Post(Task task) {
        std::lock_guard lock(mutex);
        if (task.kind != Task::Open)
            std::erase_if(pending, [](const Task& waiting) { return waiting.kind != Task::Open; });
        pending.push_back(std::move(task));
        if (wakePosted)
            return;
        wakePosted = true;
        StartThread();
        QMetaObject::invokeMethod(
            context.get(), [this] { Work(); }, Qt::QueuedConnection);
    }

    void StartThread() {
        if (thread.isRunning())
            return;
        context = std::make_unique<QObject>();
        context->moveToThread(&thread);
        thread.start();
    }

    // On the speech thread: runs what is queued until nothing is.
    void Work() {
        for (;;) {
            std::deque<Task> batch;
            {
                std::lock_guard lock(mutex);
                busy = false;
                if (pending.empty()) {
                    wakePosted = false;
                    idle.notify_all();
                    return;
                }
                batch.swap(pending);
                busy = true;
            }
            for (const Task& task : batch)
                Run(task);
        }
    }

    void Run(const Task& task) {
        if (task.kind == Task::Open) {
            state = engine->Open(task.text, task.rate) ? State::Available : State::Unavailable;
            return;
        }
        if (state != State::Available)
            return;
        engine->Stop();
        if (task.kind == Task::Say && !task.text.IsEmpty())
            engine->Say(task.text);
    }

    // Ends the speech thread, the engine going with it; false when the engine is stuck.
    bool Finish() {
        if (!thread.isRunning())
            return true;
        QMetaObject::invokeMethod(
            context.get(),
            [this] {
                engine.reset();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        return thread.wait(kExitWaitMilliseconds);
    }

    std::unique_ptr<SpeechEngine> engine;
    std::atomic<State> state;
    bool opened = false; // on the window's thread only
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Task> pending;
    bool wakePosted = false;
    bool busy = false;
    QThread thread;
    std::unique_ptr<QObject> context;
};

CSpeech::CSpeech() : m_pWorker(std::make_unique<Worker>()) {}

CSpeech::~CSpeech() {
    Stop();
    // A thread stuck in the engine cannot be ended: it and what it holds stay until exit.
    if (!m_pWorker->Finish())
        m_pWorker.release();
}

void CSpeech::Open(const CString& voice, double rate) {
    if (m_pWorker->opened || m_pWorker->state == Worker::State::Unavailable)
        return;
    m_pWorker->opened = true;
    m_pWorker->Post({Worker::Task::Open, voice, rate});
}

BOOL CSpeech::IsAvailable() const {
    return m_pWorker->state != Worker::State::Unavailable;
}

void CSpeech::Say(const CString& text) {
    if (m_pWorker->opened)
        m_pWorker->Post({Worker::Task::Say, text});
}

void CSpeech::Stop() {
    if (m_pWorker->opened)
        m_pWorker->Post({Worker::Task::Stop, CString()});
}

BOOL CSpeech::Flush(int milliseconds) const {
    std::unique_lock lock(m_pWorker->mutex);
    return m_pWorker->idle.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] {
        return m_pWorker->pending.empty() && !m_pWorker->busy;
    });
}
