#include "platform/Speaker.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/SoundServer.h"
#include "platform/Threads.h"

using platform::SoundOutput;

namespace {

constexpr const char* kStreamName = "Narration";
// Each wait for the server lasts at most this long: the play position is looked at as often,
// so a mark is reported within about this much of being heard, and a stop is seen as soon.
constexpr int kWaitMicroseconds = 10 * 1000;
// The server is asked to hold about this much ahead of what is heard, and to start playing
// once it holds the second: by default it waits for the first whole, and takes long to ask
// for it.
constexpr pa_usec_t kBufferMicroseconds = 200 * 1000;
constexpr pa_usec_t kStartMicroseconds = 50 * 1000;
// The file is read this many frames at a time.
constexpr sf_count_t kChunkFrames = 4096;
// At exit a stuck playing thread is waited for this long, then left to the end of the process.
constexpr auto kExitWait = std::chrono::seconds(1);
constexpr int kMaxChannels = PA_CHANNELS_MAX;

using platform::soundserver::Pulse;
using platform::soundserver::State;

// libsndfile is loaded when a recording is first played; without it none plays.
#define SNDFILE_CALLS(X) X(sf_open) X(sf_close) X(sf_command) X(sf_readf_short)
TOVALEEN_LATER_LIBRARY(SndfileCalls, Sndfile, TOVALEEN_SNDFILE_SONAME, SNDFILE_CALLS)

// The default output of the sound server, on a main loop that the playing thread runs.
class PulseOutput : public SoundOutput {
public:
    ~PulseOutput() override { platform::soundserver::CloseStream(m_stream); }

    bool Open(int rate, int channels) override {
        if (!Pulse() || rate <= 0 || rate > static_cast<int>(PA_RATE_MAX) || channels < 1 ||
            channels > kMaxChannels)
            return false;
        const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate),
                                    static_cast<uint8_t>(channels)};
        if (!Pulse()->pa_sample_spec_valid(&format) || !m_server.Connect())
            return false;
        m_frameBytes = Pulse()->pa_frame_size(&format);
        m_stream = Pulse()->pa_stream_new(m_server.Context(), kStreamName, &format, nullptr);
        if (!m_stream)
            return false;
        pa_buffer_attr attributes;
        attributes.maxlength = static_cast<uint32_t>(-1);
        attributes.tlength =
            static_cast<uint32_t>(Pulse()->pa_usec_to_bytes(kBufferMicroseconds, &format));
        attributes.prebuf =
            static_cast<uint32_t>(Pulse()->pa_usec_to_bytes(kStartMicroseconds, &format));
        attributes.minreq = static_cast<uint32_t>(-1);
        attributes.fragsize = static_cast<uint32_t>(-1);
        // The position is asked of the server at each step rather than interpolated between its
        // updates: an interpolated clock runs on while the server has not started the stream
        // yet, and the highlight would move ahead of the voice.
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        // No device named: the server's default output, which a server without one refuses.
        if (Pulse()->pa_stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr,
                                                nullptr) < 0)
            return false;
        return m_server.WaitForStream(m_stream);
    }

    long Write(std::span<const int16_t> samples) override {
        if (!Step())
            return -1;
        const size_t room = Pulse()->pa_stream_writable_size(m_stream);
        if (room == static_cast<size_t>(-1))
            return -1;
        size_t bytes = std::min(room, samples.size_bytes());
        bytes -= bytes % m_frameBytes;
        if (bytes == 0)
            return 0;
        if (Pulse()->pa_stream_write(m_stream, samples.data(), bytes, nullptr, 0,
                                     PA_SEEK_RELATIVE) < 0)
            return -1;
        return static_cast<long>(bytes / sizeof(int16_t));
    }

    int Drain() override {
        if (!m_draining) {
            // Draining also starts a sound shorter than what the server waits for first.
            pa_operation* draining = Pulse()->pa_stream_drain(m_stream, OnDrained, this);
            if (!draining)
                return -1;
            Pulse()->pa_operation_unref(draining);
            m_draining = true;
        }
        if (!Step())
            return -1;
        return m_drained ? 1 : 0;
    }

    double Played() override {
        if (!m_asking) {
            if (pa_operation* asking =
                    Pulse()->pa_stream_update_timing_info(m_stream, OnTiming, this)) {
                Pulse()->pa_operation_unref(asking);
                m_asking = true;
            }
        }
        pa_usec_t heard = 0;
        if (Pulse()->pa_stream_get_time(m_stream, &heard) < 0)
            return 0; // no timing yet: nothing heard
        return static_cast<double>(heard) / 1e6;
    }

    void Wake() override { m_server.Wake(); }

private:
    bool Step() {
        return m_server.Iterate(kWaitMicroseconds) &&
               m_server.StreamState(m_stream) == State::Ready;
    }

    static void OnTiming(pa_stream*, int, void* self) {
        static_cast<PulseOutput*>(self)->m_asking = false;
    }

    static void OnDrained(pa_stream*, int, void* self) {
        // Drained or not (the stream went), the sound is over.
        static_cast<PulseOutput*>(self)->m_drained = true;
    }

    platform::soundserver::Connection m_server;
    pa_stream* m_stream = nullptr;
    size_t m_frameBytes = sizeof(int16_t);
    bool m_asking = false; // for the play position
    bool m_draining = false;
    bool m_drained = false;
};

platform::SoundOutputFactory g_factory = nullptr;

std::unique_ptr<SoundOutput> MakeOutput() {
    return g_factory ? g_factory() : platform::MakeSoundServerOutput();
}

struct FileCloser {
    void operator()(SNDFILE* file) const { Sndfile()->sf_close(file); }
};

// One sound, from Play to its end or its stop: its own thread and output, so that a sound
// still winding down never holds up the next.
struct Playing {
    std::string path;
    std::vector<double> marks;
    std::atomic<bool> stop{false};
    std::mutex outputMutex;
    std::unique_ptr<SoundOutput> output; // until the thread has done with it
};

} // namespace

std::unique_ptr<SoundOutput> platform::MakeSoundServerOutput() {
    return std::make_unique<PulseOutput>();
}

platform::SoundOutputFactory platform::SetSoundOutputFactory(SoundOutputFactory factory) {
    SoundOutputFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

struct CSpeaker::Worker : std::enable_shared_from_this<CSpeaker::Worker> {
    // On the playing threads.
    void Run(const std::shared_ptr<Playing>& playing) {
        if (const auto end = Play(playing))
            Post(SpeakerReport{*end, {}}, playing);
        {
            std::lock_guard lock(playing->outputMutex);
            playing->output.reset();
        }
        std::lock_guard lock(mutex);
        --running;
        ended.notify_all();
    }

    // How the sound ended: all heard, or it could not be played; nothing when it was stopped.
    std::optional<SpeakerReport::Kind> Play(const std::shared_ptr<Playing>& sound) {
        Playing& playing = *sound;
        if (!Sndfile())
            return SpeakerReport::Failed;
        SF_INFO info{};
        const std::unique_ptr<SNDFILE, FileCloser> file(
            Sndfile()->sf_open(playing.path.c_str(), SFM_READ, &info));
        if (!file || info.channels < 1 || info.channels > kMaxChannels || info.samplerate <= 0)
            return SpeakerReport::Failed;
        // Samples stored as floating point come to the full 16-bit range, clipped, not wrapped.
        Sndfile()->sf_command(file.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        Sndfile()->sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
        SoundOutput& output = *playing.output;
        if (!output.Open(info.samplerate, info.channels))
            return SpeakerReport::Failed;
        std::vector<int16_t> chunk(static_cast<size_t>(kChunkFrames * info.channels));
        size_t held = 0, written = 0, reached = 0;
        bool read = false;
        while (!playing.stop) {
            if (written == held && !read) {
                const sf_count_t frames =
                    Sndfile()->sf_readf_short(file.get(), chunk.data(), kChunkFrames);
                // A file that fails to read further ends there, as its end does.
                read = frames <= 0;
                held = read ? 0 : static_cast<size_t>(frames * info.channels);
                written = 0;
            }
            if (written < held) {
                const long taken =
                    output.Write(std::span<const int16_t>(chunk).subspan(written, held - written));
                if (taken < 0)
                    return SpeakerReport::Failed;
                written += static_cast<size_t>(taken);
            } else if (const int drained = output.Drain(); drained < 0) {
                return SpeakerReport::Failed;
            } else if (drained > 0) {
                Reach(sound, reached, playing.marks.size());
                return SpeakerReport::End;
            }
            // A mark at the very start is reached once the sound is heard, not when the stream
            // opens: a server may take a while to start it.
            const double heard = output.Played();
            size_t upTo = reached;
            while (heard > 0 && upTo < playing.marks.size() && playing.marks[upTo] <= heard)
                ++upTo;
            Reach(sound, reached, upTo);
        }
        return std::nullopt;
    }

    // Reports marks [reached, upTo) as heard.
    void Reach(const std::shared_ptr<Playing>& sound, size_t& reached, size_t upTo) {
        if (upTo <= reached || sound->stop)
            return;
        SpeakerReport report{SpeakerReport::Marks, {}};
        for (; reached < upTo; ++reached)
            report.marks.push_back(static_cast<int>(reached));
        Post(std::move(report), sound);
    }

    // To the window's thread: what the newest sound did, nothing of one stopped or replaced.
    void Post(SpeakerReport report, const std::shared_ptr<Playing>& playing) {
        std::weak_ptr<Worker> weak = weak_from_this();
        platform::PostToUserInterface([weak, report = std::move(report), playing] {
            const std::shared_ptr<Worker> worker = weak.lock();
            if (!worker || !worker->alive || !playing || worker->current != playing)
                return;
            if (report.kind != SpeakerReport::Marks)
                worker->current.reset();
            if (worker->listener)
                worker->listener(report);
        });
    }

    // On the window's thread only.
    std::shared_ptr<Playing> current;
    std::function<void(const SpeakerReport&)> listener;
    bool alive = true;

    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

CSpeaker::CSpeaker() : m_pWorker(std::make_shared<Worker>()) {}

CSpeaker::~CSpeaker() {
    m_pWorker->alive = false;
    Stop();
    std::unique_lock lock(m_pWorker->mutex);
    // A thread stuck in the sound server keeps the worker until it ends, and calls nothing.
    m_pWorker->ended.wait_for(lock, kExitWait, [this] { return m_pWorker->running == 0; });
}

void CSpeaker::SetListener(std::function<void(const SpeakerReport&)> listener) {
    m_pWorker->listener = std::move(listener);
}

void CSpeaker::Play(const std::string& path, std::vector<double> marks) {
    Stop();
    auto playing = std::make_shared<Playing>();
    playing->path = path;
    playing->marks = std::move(marks);
    playing->output = MakeOutput();
    m_pWorker->current = playing;
    {
        std::lock_guard lock(m_pWorker->mutex);
        ++m_pWorker->running;
    }
    std::thread([worker = m_pWorker, playing] { worker->Run(playing); }).detach();
}

void CSpeaker::Stop() {
    const std::shared_ptr<Playing> playing = std::move(m_pWorker->current);
    m_pWorker->current.reset();
    if (!playing)
        return;
    playing->stop = true;
    std::lock_guard lock(playing->outputMutex);
    if (playing->output)
        playing->output->Wake();
}

bool CSpeaker::IsPlaying() const {
    return m_pWorker->current != nullptr;
}
