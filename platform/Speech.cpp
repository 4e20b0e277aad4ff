#include "platform/Speech.h"

#include <libspeechd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "platform/LaterLibrary.h"
#include "platform/QtText.h"

using platform::FromQt;
using platform::SpeechEngine;
using platform::SpeechText;
using platform::SpeechVoice;
using platform::ToQt;

namespace {

// At exit a stuck engine is waited for this long, then left to the end of the process.
constexpr unsigned long kExitWaitMilliseconds = 1000;
constexpr const char* kClientName = "tovaleen";
// speech-dispatcher's rates run from -100 to 100.
constexpr double kDaemonRateScale = 100;
// A voice listed without a variant is one of its own; the rest are variants of it.
constexpr const char* kNoVariant = "none";

// libspeechd is loaded at the first connection: the reader starts without it, and speaks only
// when asked to.
// clang-format off
#define SPEECHD_CALLS(X) \
    X(spd_open2) X(spd_close) X(spd_cancel) X(spd_say) X(spd_get_client_id) \
    X(spd_set_notification_on) X(spd_set_voice_rate) X(spd_set_synthesis_voice) \
    X(spd_set_language) X(spd_set_data_mode) X(spd_list_synthesis_voices) X(free_spd_voices)
// clang-format on
TOVALEEN_LATER_LIBRARY(SpeechdCalls, Speechd, TOVALEEN_SPEECHD_SONAME, SPEECHD_CALLS)

// speech-dispatcher through libspeechd. Its notifications come on libspeechd's own thread with
// the connection's client id and no other context: the engines are found by that id.
class SpeechdEngine : public SpeechEngine {
public:
    ~SpeechdEngine() override { Close(); }

    bool Open(const CString& voice, double rate) override {
        // Opened again with another voice or rate: the new connection takes them.
        Close();
        m_voice = voice;
        m_rate = static_cast<int>(std::clamp(rate, -1.0, 1.0) * kDaemonRateScale);
        return Connect();
    }

    void Stop() override {
        if (m_connection)
            Speechd()->spd_cancel(m_connection);
    }

    bool Say(const SpeechText& text) override {
        if (!m_connection && !Connect())
            return false;
        if (SayOnce(text))
            return true;
        // The daemon went away (stopped, restarted): once more on a new connection.
        Close();
        return Connect() && SayOnce(text);
    }

    std::vector<SpeechVoice> Voices() override {
        std::vector<SpeechVoice> voices;
        if (!m_connection && !Connect())
            return voices;
        SPDVoice** listed = Speechd()->spd_list_synthesis_voices(m_connection);
        for (SPDVoice** voice = listed; voice && *voice; ++voice) {
            const SPDVoice& v = **voice;
            if (v.name && v.language && (!v.variant || std::string(v.variant) == kNoVariant))
                voices.push_back({CString(v.name), CString(v.language)});
        }
        if (listed)
            Speechd()->free_spd_voices(listed);
        return voices;
    }

private:
    bool Connect() {
        // Without the client library there is no engine to reach, as without the daemon.
        if (!Speechd())
            return false;
        char* error = nullptr;
        m_connection = Speechd()->spd_open2(kClientName, "main", nullptr, SPD_MODE_THREADED,
                                            nullptr, 1, &error);
        std::free(error);
        if (!m_connection)
            return false;
        m_language.Empty();
        m_setVoice.Empty();
        // Asked of the daemon once: on a connection the daemon has dropped, asking crashes.
        m_clientId = Speechd()->spd_get_client_id(m_connection);
        {
            std::lock_guard lock(Registry());
            Engines()[static_cast<size_t>(m_clientId)] = this;
            m_current = 0;
            m_previous = 0;
        }
        m_connection->callback_im = OnMark;
        m_connection->callback_end = OnEnd;
        Speechd()->spd_set_notification_on(m_connection, SPD_INDEX_MARKS);
        Speechd()->spd_set_notification_on(m_connection, SPD_END);
        Speechd()->spd_set_voice_rate(m_connection, m_rate);
        if (!m_voice.IsEmpty())
            SetVoice(m_voice);
        return true;
    }

    void Close() {
        if (!m_connection)
            return;
        {
            std::lock_guard lock(Registry());
            Engines().erase(static_cast<size_t>(m_clientId));
        }
        Speechd()->spd_close(m_connection);
        m_connection = nullptr;
    }

    void SetVoice(const CString& voice) {
        if (Speechd()->spd_set_synthesis_voice(m_connection, voice.GetString()) == 0)
            m_setVoice = voice;
    }

    bool SayOnce(const SpeechText& text) {
        if (!text.language.IsEmpty() && text.language != m_language) {
            if (Speechd()->spd_set_language(m_connection, text.language.GetString()) != 0)
                return false;
            m_language = text.language;
        }
        if (!text.voice.IsEmpty() && text.voice != m_setVoice)
            SetVoice(text.voice);
        const bool marked = !text.ssml.IsEmpty();
        if (Speechd()->spd_set_data_mode(m_connection, marked ? SPD_DATA_SSML : SPD_DATA_TEXT) != 0)
            return false;
        const QByteArray utf8 = ToQt(marked ? text.ssml : text.text).toUtf8();
        {
            // Reports from here on are of this text, until it has its number.
            std::lock_guard lock(Registry());
            m_previous = std::max(m_previous, m_current);
            m_current = 0;
        }
        const int id = Speechd()->spd_say(m_connection, SPD_TEXT, utf8.constData());
        if (id < 0)
            return false;
        std::lock_guard lock(Registry());
        m_current = static_cast<size_t>(id);
        return true;
    }

    // Whether a notification is of the text said last; the registry's lock is held.
    bool IsCurrent(size_t message) const {
        return m_current ? message == m_current : message > m_previous;
    }

    static void OnMark(size_t message, size_t client, SPDNotificationType, char* mark) {
        std::lock_guard lock(Registry());
        auto found = Engines().find(client);
        if (found != Engines().end() && found->second->IsCurrent(message) && mark && *mark)
            found->second->Report(CString(mark));
    }

    static void OnEnd(size_t message, size_t client, SPDNotificationType) {
        std::lock_guard lock(Registry());
        auto found = Engines().find(client);
        if (found != Engines().end() && found->second->IsCurrent(message))
            found->second->Report(CString());
    }

    static std::mutex& Registry() {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<size_t, SpeechdEngine*>& Engines() {
        static std::map<size_t, SpeechdEngine*> engines;
        return engines;
    }

    SPDConnection* m_connection = nullptr;
    int m_clientId = -1;
    CString m_voice;
    int m_rate = 0;
    CString m_language; // as last asked of this connection
    CString m_setVoice;
    size_t m_current = 0;  // the daemon's number of the text said last; 0 while it is sent
    size_t m_previous = 0; // the number of the one before
};

platform::SpeechEngineFactory g_factory = nullptr;

// Whether speech-dispatcher can be reached at all, without asking it: an address of its own, or
// the daemon that libspeechd starts when none runs yet.
bool SpeechDispatcherInstalled() {
    if (std::getenv("SPEECHD_ADDRESS"))
        return true;
    const char* command = std::getenv("SPEECHD_CMD");
    return ::access(command ? command : "/usr/bin/speech-dispatcher", X_OK) == 0;
}

std::unique_ptr<SpeechEngine> MakeEngine() {
    return g_factory ? g_factory() : platform::MakeSpeechDispatcherEngine();
}

// "en_GB" of the daemon's "en-GB" or "en-GB-SCOTLAND"; a language alone stays as it is.
CString LocaleName(const CString& language) {
    const std::string code = language.str();
    const size_t dash = code.find('-');
    if (dash == std::string::npos)
        return language;
    std::string region = code.substr(dash + 1, code.find('-', dash + 1) - dash - 1);
    std::string name = code.substr(0, dash);
    const bool isRegion =
        region.size() == 2 &&
        std::all_of(region.begin(), region.end(), [](unsigned char c) { return std::isalpha(c); });
    if (!isRegion)
        return CString(name);
    std::transform(region.begin(), region.end(), region.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return CString(name + "_" + region);
}

// The engine's voices as people choose among them: by language, each as a locale name.
std::vector<SpeechVoice> ListedVoices(std::vector<SpeechVoice> voices) {
    for (SpeechVoice& voice : voices)
        voice.language = LocaleName(voice.language);
    std::stable_sort(voices.begin(), voices.end(), [](const SpeechVoice& a, const SpeechVoice& b) {
        return a.language.str() < b.language.str();
    });
    return voices;
}

void AppendEscaped(std::string& ssml, const CString& word) {
    for (const char c : word.str()) {
        switch (c) {
        case '&':
            ssml += "&amp;";
            break;
        case '<':
            ssml += "&lt;";
            break;
        case '>':
            ssml += "&gt;";
            break;
        case '"':
            ssml += "&quot;";
            break;
        case '\'':
            ssml += "&apos;";
            break;
        default:
            // Control characters are not allowed in XML text at all.
            ssml += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
}

bool ParseMark(const CString& mark, int& word) {
    const char* first = mark.GetString();
    const char* last = first + mark.GetLength();
    const auto [end, error] = std::from_chars(first, last, word);
    return error == std::errc() && end == last && word >= 0;
}

} // namespace

std::unique_ptr<SpeechEngine> platform::MakeSpeechDispatcherEngine() {
    return std::make_unique<SpeechdEngine>();
}

platform::SpeechEngineFactory platform::SetSpeechEngineFactory(SpeechEngineFactory factory) {
    SpeechEngineFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

std::vector<SpeechVoice> platform::AvailableVoices() {
    std::unique_ptr<SpeechEngine> engine = MakeEngine();
    if (!engine->Open(CString(), 0))
        return {};
    return ListedVoices(engine->Voices());
}

CString platform::MarkedSsml(const CStringArray& words, size_t limit, CString& said) {
    std::string ssml = "<speak>";
    std::string plain;
    for (int i = 0; i < words.GetSize(); ++i) {
        const CString& word = words.GetAt(i);
        if (word.IsEmpty())
            continue;
        if (plain.size() + static_cast<size_t>(word.GetLength()) > limit)
            break;
        if (!plain.empty()) {
            plain += ' ';
            ssml += ' ';
        }
        plain += word.str();
        ssml += "<mark name=\"" + std::to_string(i) + "\"/>";
        AppendEscaped(ssml, word);
    }
    said = CString(plain);
    return CString(ssml + "</speak>");
}

// The speech thread and what waits for it. The window's thread only queues; the speech
// thread opens the engine, picks each text's language and passes the text on. The engine's
// reports travel back to the window's thread, stamped with the number of the text they are
// about, so that only the newest text's reach the listener.
struct CSpeech::Worker {
    enum class State { Unknown, Available, Unavailable };
    struct Task {
        enum Kind { Open, Stop, Say, ListVoices } kind = Stop;
        CString text;
        double rate = 0;
        CStringArray words; // Say with marks
        bool marked = false;
        unsigned serial = 0;

        static Task Of(Kind kind, unsigned serial) {
            Task task;
            task.kind = kind;
            task.serial = serial;
            return task;
        }
    };

    Worker() : engine(MakeEngine()), locale(platform::LocaleLanguage()) {
        if (!g_factory && !SpeechDispatcherInstalled())
            state = State::Unavailable;
        if (QCoreApplication::instance())
            window = std::make_unique<QObject>();
        engine->SetReporter([this](const CString& mark) {
            if (mark.IsEmpty())
                Deliver(SpeechReport{SpeechReport::End, {}, {}}, said);
            else if (int word = -1; ParseMark(mark, word))
                DeliverMark(word, said);
        });
    }

    // Queues `task`. A stop or a text replaces every stop and text still waiting.
    void Post(Task task) {
        std::lock_guard lock(mutex);
        const auto replaceable = [](const Task& waiting) {
            return waiting.kind == Task::Stop || waiting.kind == Task::Say;
        };
        if (replaceable(task))
            std::erase_if(pending, replaceable);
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
            storedVoice = task.text;
            state = engine->Open(task.text, task.rate) ? State::Available : State::Unavailable;
            return;
        }
        if (task.kind == Task::ListVoices) {
            if (!voices && state != State::Unavailable)
                voices = engine->Voices();
            std::lock_guard lock(windowMutex);
            knownVoices = ListedVoices(voices.value_or(std::vector<SpeechVoice>()));
            return;
        }
        if (state != State::Available)
            return;
        engine->Stop();
        said = task.serial;
        if (task.kind == Task::Say)
            SayText(task);
    }

    void SayText(const Task& task) {
        platform::SpeechText text;
        if (task.marked)
            text.ssml = platform::MarkedSsml(task.words, platform::kSpokenTextLimit, text.text);
        else
            text.text = task.text.Left(static_cast<int>(platform::kSpokenTextLimit));
        if (text.text.IsEmpty())
            return;
        const CString script = platform::ScriptLanguage(text.text);
        if (platform::NeedsVoiceList(script) && !voices)
            voices = engine->Voices();
        const platform::SpeechVoiceChoice choice =
            platform::ChooseVoice(script, storedVoice, voices ? &*voices : nullptr, locale);
        if (!choice.found) {
            SpeechReport report{SpeechReport::NoVoice, {}, {}};
            report.language = platform::LanguageName(choice.wanted);
            Deliver(report, task.serial);
            return;
        }
        text.language = choice.language;
        text.voice = choice.voice;
        engine->Say(text);
    }

    // To the window's thread, where the report reaches the listener if nothing newer was
    // asked meanwhile.
    void Deliver(const SpeechReport& report, unsigned serial) {
        std::lock_guard lock(windowMutex);
        if (!window)
            return;
        QMetaObject::invokeMethod(
            window.get(),
            [this, report, serial] {
                if (serial == asked && listener)
                    listener(report);
            },
            Qt::QueuedConnection);
    }

    // Marks gather while the window's thread has not taken the last ones, so that a busy
    // window repaints once for all of them.
    void DeliverMark(int word, unsigned serial) {
        std::lock_guard lock(windowMutex);
        if (!window)
            return;
        if (!marks.empty() && marksSerial != serial)
            marks.clear();
        marksSerial = serial;
        marks.push_back(word);
        if (marksPosted)
            return;
        marksPosted = true;
        QMetaObject::invokeMethod(
            window.get(),
            [this] {
                SpeechReport report{SpeechReport::Marks, {}, {}};
                unsigned serial = 0;
                {
                    std::lock_guard lock(windowMutex);
                    report.words.swap(marks);
                    serial = marksSerial;
                    marksPosted = false;
                }
                if (serial == asked && listener)
                    listener(report);
            },
            Qt::QueuedConnection);
    }

    // Ends the speech thread, the engine going with it; false when the engine is stuck.
    bool Finish() {
        {
            std::lock_guard lock(windowMutex);
            window.reset();
        }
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
    const CString locale;
    std::atomic<State> state{State::Unknown};
    // On the speech thread only.
    CString storedVoice;
    std::optional<std::vector<SpeechVoice>> voices;
    std::atomic<unsigned> said{0}; // the serial of the text the engine says
    // On the window's thread only.
    bool opened = false;
    CString openedVoice;
    double openedRate = 0;
    bool listAsked = false;
    unsigned asked = 0; // the serial of the newest text or stop
    std::function<void(const SpeechReport&)> listener;

    std::mutex windowMutex;
    std::unique_ptr<QObject> window; // lives on the window's thread
    std::vector<int> marks;          // reached, not yet taken by the window's thread
    std::optional<std::vector<SpeechVoice>> knownVoices; // once listed, for the window's thread
    unsigned marksSerial = 0;
    bool marksPosted = false;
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
    if (m_pWorker->state == Worker::State::Unavailable)
        return;
    if (m_pWorker->opened && voice == m_pWorker->openedVoice && rate == m_pWorker->openedRate)
        return;
    m_pWorker->opened = true;
    m_pWorker->openedVoice = voice;
    m_pWorker->openedRate = rate;
    Worker::Task task = Worker::Task::Of(Worker::Task::Open, 0);
    task.text = voice;
    task.rate = rate;
    m_pWorker->Post(std::move(task));
}

void CSpeech::ListVoices() {
    if (m_pWorker->listAsked)
        return;
    m_pWorker->listAsked = true;
    m_pWorker->Post(Worker::Task::Of(Worker::Task::ListVoices, 0));
}

std::optional<std::vector<SpeechVoice>> CSpeech::KnownVoices() const {
    std::lock_guard lock(m_pWorker->windowMutex);
    return m_pWorker->knownVoices;
}

BOOL CSpeech::IsAvailable() const {
    return m_pWorker->state != Worker::State::Unavailable;
}

void CSpeech::Say(const CString& text) {
    if (!m_pWorker->opened)
        return;
    Worker::Task task = Worker::Task::Of(Worker::Task::Say, ++m_pWorker->asked);
    task.text = text;
    m_pWorker->Post(std::move(task));
}

void CSpeech::SayMarked(const CStringArray& words) {
    if (!m_pWorker->opened)
        return;
    Worker::Task task = Worker::Task::Of(Worker::Task::Say, ++m_pWorker->asked);
    task.words = words;
    task.marked = true;
    m_pWorker->Post(std::move(task));
}

void CSpeech::Stop() {
    if (!m_pWorker->opened)
        return;
    Worker::Task task = Worker::Task::Of(Worker::Task::Stop, ++m_pWorker->asked);
    m_pWorker->Post(std::move(task));
}

void CSpeech::SetListener(std::function<void(const SpeechReport&)> listener) {
    m_pWorker->listener = std::move(listener);
}

BOOL CSpeech::Flush(int milliseconds) const {
    std::unique_lock lock(m_pWorker->mutex);
    return m_pWorker->idle.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] {
        return m_pWorker->pending.empty() && !m_pWorker->busy;
    });
}
