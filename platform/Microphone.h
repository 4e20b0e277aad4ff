#pragma once
// Hearing the reader: the desktop sound server's default input (PulseAudio, or PipeWire, which
// serves the same protocol), recorded on a thread of its own so that a slow, missing or
// vanishing server holds that thread and never the window's.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace platform {

// The samples a microphone gives: 16 kHz, one channel, 16 bits, as the listening models hear.
inline constexpr int kMicrophoneRate = 16000;

// What the microphone asks of a sound input. The sound server is the real one; a test puts its
// own in its place. Every call but the constructor's and Wake's comes on the recording thread.
class SoundInput {
public:
    using Samples = std::function<void(std::span<const int16_t>)>;

    virtual ~SoundInput() = default;
    // Connects and starts recording; false when there is no server or it has no input.
    virtual bool Open() = 0;
    // Waits a little for what has been recorded since and gives it to `take`; returns within
    // a tenth of a second or so, at once after Wake. False when recording has ended for good
    // (the server went away).
    virtual bool Read(const Samples& take) = 0;
    // From any thread: a Read under way returns soon.
    virtual void Wake() = 0;
};

using SoundInputFactory = std::unique_ptr<SoundInput> (*)();

// Installs `factory` (null for the sound server) and returns the one it replaces.
SoundInputFactory SetSoundInputFactory(SoundInputFactory factory);

// The sound server's default input itself, through libpulse: the server that PULSE_SERVER
// names, else the desktop's own; none is ever started for it.
std::unique_ptr<SoundInput> MakeSoundServerInput();

} // namespace platform

// Records from the default input while it is open. What is recorded goes to the sink on the
// recording thread; what happens to the microphone comes to the window's thread.
class CMicrophone {
public:
    enum class Event { Opened, Closed, Failed };

    CMicrophone();
    // Stops recording and waits for the recording thread.
    ~CMicrophone();
    CMicrophone(const CMicrophone&) = delete;
    CMicrophone& operator=(const CMicrophone&) = delete;

    // Set before the first Open. `sink` is called on the recording thread with each batch of
    // samples; `events` on the window's thread: Opened once recording runs, Closed once it
    // has stopped after Close, Failed when there was no input to open or it went away.
    void SetSink(platform::SoundInput::Samples sink);
    void SetEventListener(std::function<void(Event)> events);

    // Starts recording in the background; nothing when it already is.
    void Open();
    // Stops recording; nothing when it isn't.
    void Close();
    // Whether it is recording or about to be (between Open and Close or a failure).
    bool IsOpen() const;
    // False once opening failed or the input went away, until the next Open succeeds.
    bool IsAvailable() const;
    // The same for the last microphone of the program that opened or failed, whichever it was.
    static bool AnyAvailable();

    struct Worker;

private:
    std::shared_ptr<Worker> m_pWorker;
};
