#include "platform/Microphone.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/SoundServer.h"
#include "platform/Threads.h"

using platform::SoundInput;

namespace {

constexpr const char* kStreamName = "Listening";
// Each read waits at most this long, so that a stop is seen soon whatever the server does.
constexpr int kReadWaitMicroseconds = 100 * 1000;
// Samples come in pieces of a fiftieth of a second: a word's end reaches the recognizer soon.
// Hearing a piece takes well under a millisecond, so smaller pieces cost little.
constexpr uint32_t kFragmentBytes = platform::kMicrophoneRate / 50 * sizeof(int16_t);
// At exit a stuck recording thread is waited for this long, then left to the end of the process.
constexpr auto kExitWait = std::chrono::seconds(1);

using platform::soundserver::Pulse;
using platform::soundserver::State;

// The default input of the sound server, on a main loop that the recording thread runs.
class PulseInput : public SoundInput {
public:
    ~PulseInput() override { platform::soundserver::CloseStream(m_stream); }

    bool Open() override {
        if (!m_server.Connect())
            return false;
        const pa_sample_spec format{PA_SAMPLE_S16LE, platform::kMicrophoneRate, 1};
        m_stream = Pulse()->pa_stream_new(m_server.Context(), kStreamName, &format, nullptr);
        if (!m_stream)
            return false;
        pa_buffer_attr attributes;
        attributes.maxlength = static_cast<uint32_t>(-1);
        attributes.tlength = static_cast<uint32_t>(-1);
        attributes.prebuf = static_cast<uint32_t>(-1);
        attributes.minreq = static_cast<uint32_t>(-1);
        attributes.fragsize = kFragmentBytes;
        // No device named: the server's default input, which a server without one refuses.
        if (Pulse()->pa_stream_connect_record(m_stream, nullptr, &attributes,
                                              PA_STREAM_ADJUST_LATENCY) < 0)
            return false;
        return m_server.WaitForStream(m_stream);
    }

    bool Read(const Samples& take) override {
        if (!m_server.Iterate(kReadWaitMicroseconds) ||
            m_server.StreamState(m_stream) != State::Ready)
            return false;
        while (Pulse()->pa_stream_readable_size(m_stream) > 0) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (Pulse()->pa_stream_peek(m_stream, &data, &bytes) < 0)
                return false;
            if (bytes == 0)
                break;
            // A hole (data lost by the server) has no samples to give.
            if (data) {
                m_samples.resize(bytes / sizeof(int16_t));
                std::memcpy(m_samples.data(), data, m_samples.size() * sizeof(int16_t));
                take(m_samples);
            }
            Pulse()->pa_stream_drop(m_stream);
        }
        return true;
    }

    void Wake() override { m_server.Wake(); }

private:
    platform::soundserver::Connection m_server;
    pa_stream* m_stream = nullptr;
    std::vector<int16_t> m_samples;
};

platform::SoundInputFactory g_factory = nullptr;
std::atomic<bool> g_available{true};

std::unique_ptr<SoundInput> MakeInput() {
    return g_factory ? g_factory() : platform::MakeSoundServerInput();
}

} // namespace

std::unique_ptr<SoundInput> platform::MakeSoundServerInput() {
    return std::make_unique<PulseInput>();
}

platform::SoundInputFactory platform::SetSoundInputFactory(SoundInputFactory factory) {
    SoundInputFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

// One recording, from Open to Close: its own thread and input, so that a recording still
// winding down never holds up the next.
struct Session {
    std::atomic<bool> stop{false};
    std::mutex inputMutex;
    std::unique_ptr<SoundInput> input; // until the thread has done with it
};

struct CMicrophone::Worker : std::enable_shared_from_this<CMicrophone::Worker> {
    // On the recording threads.
    void Run(const std::shared_ptr<Session>& session) {
        SoundInput* input = session->input.get();
        if (!input->Open()) {
            available = false;
            g_available = false;
            Post(Event::Failed, session);
        } else {
            available = true;
            g_available = true;
            Post(Event::Opened, session);
            while (!session->stop) {
                const bool recording = input->Read([this, &session](std::span<const int16_t> s) {
                    std::lock_guard lock(sinkMutex);
                    if (alive && !session->stop && sink)
                        sink(s);
                });
                if (!recording) {
                    available = false;
                    g_available = false;
                    Post(Event::Failed, session);
                    break;
                }
            }
            if (session->stop)
                Post(Event::Closed, session);
        }
        {
            std::lock_guard lock(session->inputMutex);
            session->input.reset();
        }
        std::lock_guard lock(mutex);
        --running;
        ended.notify_all();
    }

    // To the window's thread: what the newest recording did, nothing of one left behind.
    void Post(Event event, const std::shared_ptr<Session>& session) {
        std::weak_ptr<Worker> weak = weak_from_this();
        platform::PostToUserInterface([weak, event, session] {
            const std::shared_ptr<Worker> worker = weak.lock();
            if (!worker || !worker->alive)
                return;
            const bool newest =
                event == Event::Closed ? !worker->current : worker->current == session;
            if (!newest)
                return;
            if (event == Event::Failed)
                worker->current.reset();
            if (worker->events)
                worker->events(event);
        });
    }

    // On the window's thread only.
    std::shared_ptr<Session> current;
    std::function<void(Event)> events;

    std::atomic<bool> available{true};
    std::mutex sinkMutex;
    std::atomic<bool> alive{true};
    platform::SoundInput::Samples sink;
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

CMicrophone::CMicrophone() : m_pWorker(std::make_shared<Worker>()) {}

CMicrophone::~CMicrophone() {
    {
        std::lock_guard lock(m_pWorker->sinkMutex);
        m_pWorker->alive = false;
    }
    Close();
    std::unique_lock lock(m_pWorker->mutex);
    // A thread stuck in the sound server keeps the worker until it ends, and calls nothing.
    m_pWorker->ended.wait_for(lock, kExitWait, [this] { return m_pWorker->running == 0; });
}

void CMicrophone::SetSink(platform::SoundInput::Samples sink) {
    std::lock_guard lock(m_pWorker->sinkMutex);
    m_pWorker->sink = std::move(sink);
}

void CMicrophone::SetEventListener(std::function<void(Event)> events) {
    m_pWorker->events = std::move(events);
}

void CMicrophone::Open() {
    if (m_pWorker->current)
        return;
    auto session = std::make_shared<Session>();
    session->input = MakeInput();
    m_pWorker->current = session;
    {
        std::lock_guard lock(m_pWorker->mutex);
        ++m_pWorker->running;
    }
    std::thread([worker = m_pWorker, session] { worker->Run(session); }).detach();
}

void CMicrophone::Close() {
    const std::shared_ptr<Session> session = std::move(m_pWorker->current);
    m_pWorker->current.reset();
    if (!session)
        return;
    session->stop = true;
    std::lock_guard lock(session->inputMutex);
    if (session->input)
        session->input->Wake();
}

bool CMicrophone::IsOpen() const {
    return m_pWorker->current != nullptr;
}

bool CMicrophone::IsAvailable() const {
    return m_pWorker->available;
}

bool CMicrophone::AnyAvailable() {
    return g_available;
}
