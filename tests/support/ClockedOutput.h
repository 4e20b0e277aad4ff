#pragma once
// A sound output for tests: takes whatever it is given at once and counts it, while the sound
// heard moves only when the test says (HearTo), so that marks are reached exactly when a test
// wants; counts its openings and the outputs open now, and can be made to have no output or to
// go away as a sound server does.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/Speaker.h"

class ClockedOutput : public platform::SoundOutput {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        double heard = 0; // seconds of the newest output heard
        bool hasOutput = true;
        bool gone = false;
        int opens = 0;
        int playing = 0; // outputs open now
        int rate = 0;    // the newest output's
        int channels = 0;
        long samples = 0; // written to the newest output
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static void Reset() {
        std::lock_guard lock(State().mutex);
        State().heard = 0;
        State().hasOutput = true;
        State().gone = false;
        State().opens = State().playing = State().rate = State().channels = 0;
        State().samples = 0;
    }
    // The sound heard reaches `seconds` into the newest output's stream.
    static void HearTo(double seconds) {
        std::lock_guard lock(State().mutex);
        State().heard = seconds;
        State().changed.notify_all();
    }
    static void GoAway() {
        std::lock_guard lock(State().mutex);
        State().gone = true;
        State().changed.notify_all();
    }
    static int Opens() {
        std::lock_guard lock(State().mutex);
        return State().opens;
    }
    static int Playing() {
        std::lock_guard lock(State().mutex);
        return State().playing;
    }
    static std::unique_ptr<platform::SoundOutput> Make() {
        return std::make_unique<ClockedOutput>();
    }

    ~ClockedOutput() override {
        std::lock_guard lock(State().mutex);
        State().playing -= m_open;
    }

    bool Open(int rate, int channels) override {
        std::lock_guard lock(State().mutex);
        ++State().opens;
        if (!State().hasOutput || State().gone)
            return false;
        m_open = 1;
        ++State().playing;
        State().heard = 0;
        State().samples = 0;
        State().rate = rate;
        State().channels = channels;
        m_seconds = 0;
        m_rate = static_cast<double>(rate) * channels;
        return true;
    }

    long Write(std::span<const int16_t> samples) override {
        std::unique_lock lock(State().mutex);
        if (!Wait(lock))
            return -1;
        State().samples += static_cast<long>(samples.size());
        m_seconds += static_cast<double>(samples.size()) / m_rate;
        return static_cast<long>(samples.size());
    }

    int Drain() override {
        std::unique_lock lock(State().mutex);
        if (!Wait(lock))
            return -1;
        return State().heard >= m_seconds ? 1 : 0;
    }

    double Played() override {
        std::lock_guard lock(State().mutex);
        return State().heard;
    }

    void Wake() override {
        std::lock_guard lock(State().mutex);
        m_woken = true;
        State().changed.notify_all();
    }

private:
    // Waits a little, as a server does; false once the output has gone.
    bool Wait(std::unique_lock<std::mutex>& lock) {
        State().changed.wait_for(lock, std::chrono::milliseconds(5),
                                 [this] { return State().gone || m_woken; });
        m_woken = false;
        return !State().gone;
    }

    int m_open = 0;
    bool m_woken = false; // under the shared mutex
    double m_seconds = 0; // written so far
    double m_rate = 1;    // samples a second
};

// Puts the clocked output in place of the sound server for a test's lifetime.
struct ScopedClockedOutput {
    ScopedClockedOutput() {
        ClockedOutput::Reset();
        m_previous = platform::SetSoundOutputFactory(ClockedOutput::Make);
    }
    ~ScopedClockedOutput() { platform::SetSoundOutputFactory(m_previous); }
    platform::SoundOutputFactory m_previous;
};
