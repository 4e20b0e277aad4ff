#pragma once
// A client of the desktop sound server (PulseAudio, or PipeWire, which serves the same
// protocol) on a main loop that the calling thread runs: the server PULSE_SERVER names, else the
// desktop's own; none is ever started for it. The microphone and the speaker each keep one on a
// thread of their own, so that a slow, missing or vanishing server holds that thread only.

#include <pulse/pulseaudio.h>

#include "platform/LaterLibrary.h"

namespace platform::soundserver {

// libpulse is loaded when the sound server is first looked for; without it there is none.
// clang-format off
#define TOVALEEN_PULSE_CALLS(X) \
    X(pa_mainloop_new) X(pa_mainloop_free) X(pa_mainloop_get_api) X(pa_mainloop_prepare) \
    X(pa_mainloop_poll) X(pa_mainloop_dispatch) X(pa_mainloop_wakeup) X(pa_context_new) \
    X(pa_context_connect) X(pa_context_disconnect) X(pa_context_unref) X(pa_context_get_state) \
    X(pa_stream_new) X(pa_stream_connect_record) X(pa_stream_connect_playback) \
    X(pa_stream_disconnect) X(pa_stream_unref) X(pa_stream_get_state) X(pa_stream_readable_size) \
    X(pa_stream_peek) X(pa_stream_drop) X(pa_stream_writable_size) X(pa_stream_write) \
    X(pa_stream_drain) X(pa_stream_update_timing_info) X(pa_stream_get_time) \
    X(pa_operation_unref) X(pa_usec_to_bytes) X(pa_frame_size) X(pa_sample_spec_valid)
// clang-format on
struct PulseCalls {
    TOVALEEN_PULSE_CALLS(TOVALEEN_LATER_CALL)
};
// The calls, null when libpulse or one of them is missing.
const PulseCalls* Pulse();

enum class State { Waiting, Ready, Gone };

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects; false without libpulse, without a server, or when it neither answers nor
    // refuses in time.
    bool Connect();
    // Runs the loop once, waiting at most `microseconds` for something to happen (at once after
    // Wake); false when the loop failed.
    bool Iterate(int microseconds);
    // From any thread: an Iterate under way returns soon.
    void Wake();

    State ContextState() const;
    State StreamState(const pa_stream* stream) const;
    // Runs the loop until `stream` is no longer waiting to be ready; true when it is ready.
    bool WaitForStream(const pa_stream* stream);

    pa_context* Context() const { return m_context; }

private:
    template <typename Check> bool WaitFor(Check state);

    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

// Disconnects and lets go of a stream made on a connection.
void CloseStream(pa_stream*& stream);

} // namespace platform::soundserver
