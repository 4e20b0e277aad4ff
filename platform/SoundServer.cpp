/*
 * Loads libpulse on first use and runs a client connection to the sound server on a main loop
 * driven by the calling thread. Connect must succeed before a stream is made on the context.
 * WaitForStream then turns the loop until that stream is ready or gone, and the owner keeps
 * calling Iterate, since replies and callbacks arrive only while the loop runs.
 */
#include "platform/SoundServer.h"

namespace platform::soundserver {
namespace {

constexpr const char* kClientName = "Tovaleen";
// Each wait while connecting lasts at most this long, and a server that neither answers nor
// refuses is given up after this many.
constexpr int kConnectWaitMicroseconds = 100 * 1000;
constexpr int kConnectWaits = 30;

} // namespace

const PulseCalls* Pulse() {
    // The static initialiser runs once, even with several threads calling, so a failed load is
    // remembered and not retried.
    static const PulseCalls* const found = []() -> const PulseCalls* {
        static PulseCalls calls;
        void* library = platform::OpenLaterLibrary(TOVALEEN_PULSE_SONAME);
        return library TOVALEEN_PULSE_CALLS(TOVALEEN_LATER_FIND) ? &calls : nullptr;
    }();
    return found;
}

// A non-null loop implies that Pulse() is non-null, so the other methods call through it
// unchecked.
Connection::Connection() : m_loop(Pulse() ? Pulse()->pa_mainloop_new() : nullptr) {}

Connection::~Connection() {
    // The context works through the loop's API, so it goes before the loop is freed.
    if (m_context) {
        Pulse()->pa_context_disconnect(m_context);
        Pulse()->pa_context_unref(m_context);
    }
    if (m_loop)
        Pulse()->pa_mainloop_free(m_loop);
}

bool Connection::Connect() {
    if (!m_loop)
        return false;
    m_context = Pulse()->pa_context_new(Pulse()->pa_mainloop_get_api(m_loop), kClientName);
    // A desktop without a sound server stays without one: none is started for the reader.
    if (!m_context ||
        Pulse()->pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    return WaitFor([this] { return ContextState(); });
}

bool Connection::Iterate(int microseconds) {
    return Pulse()->pa_mainloop_prepare(m_loop, microseconds) >= 0 &&
           Pulse()->pa_mainloop_poll(m_loop) >= 0 && Pulse()->pa_mainloop_dispatch(m_loop) >= 0;
}

void Connection::Wake() {
    if (m_loop)
        Pulse()->pa_mainloop_wakeup(m_loop);
}

State Connection::ContextState() const {
    switch (Pulse()->pa_context_get_state(m_context)) {
    case PA_CONTEXT_READY:
        return State::Ready;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        return State::Gone;
    default:
        return State::Waiting;
    }
}

State Connection::StreamState(const pa_stream* stream) const {
    switch (Pulse()->pa_stream_get_state(const_cast<pa_stream*>(stream))) {
    case PA_STREAM_READY:
        return State::Ready;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        return State::Gone;
    default:
        // A stream cannot become ready once its context is gone, so waiting ends at once.
        return ContextState() == State::Gone ? State::Gone : State::Waiting;
    }
}

bool Connection::WaitForStream(const pa_stream* stream) {
    return WaitFor([this, stream] { return StreamState(stream); });
}

template <typename Check> bool Connection::WaitFor(Check state) {
    // At most 30 waits of 100 ms, about 3 s; events end a wait sooner.
    for (int waits = 0; waits < kConnectWaits; ++waits) {
        const State now = state();
        if (now != State::Waiting)
            return now == State::Ready;
        if (!Iterate(kConnectWaitMicroseconds))
            return false;
    }
    return false;
}

void CloseStream(pa_stream*& stream) {
    if (!stream)
        return;
    Pulse()->pa_stream_disconnect(stream);
    Pulse()->pa_stream_unref(stream);
    // Clearing the caller's pointer makes a second call harmless.
    stream = nullptr;
}

} // namespace platform::soundserver
