#pragma once
// Playing a recording: a sound file read with libsndfile and played through the desktop sound
// server's default output (PulseAudio, or PipeWire, which serves the same protocol), on a thread
// of its own so that a slow, missing or vanishing server holds that thread and never the
// window's. While it plays, the times a caller marked in it are reported as the sound heard
// reaches them.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// What the speaker asks of a sound output. The sound server is the real one; a test puts its
// own in its place. Every call but the constructor's and Wake's comes on the playing thread.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Connects and opens a stream of 16-bit samples, `channels` of them interleaved a frame, at
    // `rate` frames a second; false when there is no server or it has no output.
    virtual bool Open(int rate, int channels) = 0;
    // Waits a little for room (a few hundredths of a second at most, at once after Wake), then
    // takes what it can of `samples` from their start: the count taken, -1 once the output has
    // gone (the server went away).
    virtual long Write(std::span<const int16_t> samples) = 0;
    // Everything has been written: waits a little as Write does while the rest plays out. 1 once
    // all has been heard, 0 while it plays, -1 once the output has gone.
    virtual int Drain() = 0;
    // Seconds of the stream heard so far: what the listener hears now, the output's latency
    // taken into account.
    virtual double Played() = 0;
    // From any thread: a Write or Drain under way returns soon.
    virtual void Wake() = 0;
};

using SoundOutputFactory = std::unique_ptr<SoundOutput> (*)();

// Installs `factory` (null for the sound server) and returns the one it replaces.
SoundOutputFactory SetSoundOutputFactory(SoundOutputFactory factory);

// The sound server's default output itself, through libpulse: the server that PULSE_SERVER
// names, else the desktop's own; none is ever started for it.
std::unique_ptr<SoundOutput> MakeSoundServerOutput();

} // namespace platform

// What the speaker reports back to the window's thread about the newest sound it was given.
struct SpeakerReport {
    enum Kind {
        Marks,  // the sound heard has reached these marks since the last report
        End,    // it has all been heard
        Failed, // it can't be played: the file does not read, or there is no output or it went
    } kind;
    std::vector<int> marks; // Marks: their indexes, in order
};

class CSpeaker {
public:
    CSpeaker();
    // Stops playing; waits for the playing thread only briefly.
    ~CSpeaker();
    CSpeaker(const CSpeaker&) = delete;
    CSpeaker& operator=(const CSpeaker&) = delete;

    // Stops what plays, then plays the sound file at `path` from its start. `marks` are times in
    // seconds into it, in order; each one the sound heard reaches is reported by its index, and
    // those not reached before the end with it.
    void Play(const std::string& path, std::vector<double> marks);
    // Stops at once; nothing more is reported of what was playing.
    void Stop();
    // Whether a sound is playing or about to (between Play and its end, failure or Stop).
    bool IsPlaying() const;
    // Called on the window's thread with what happens to the newest sound only.
    void SetListener(std::function<void(const SpeakerReport&)> listener);

    struct Worker;

private:
    std::shared_ptr<Worker> m_pWorker;
};
