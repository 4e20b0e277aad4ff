#pragma once
// A sound input for tests: gives what a test feeds it (a recording read from a file, silence),
// as fast as the listener takes it, in pieces of a twentieth of a second; counts its openings,
// and can be made to have no input or to go away as a sound server does.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/Microphone.h"

class FileSound : public platform::SoundInput {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<int16_t> samples;
        bool hasInput = true;
        bool gone = false;
        int opens = 0;
        int recording = 0; // inputs open now
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static void Reset() {
        std::lock_guard lock(State().mutex);
        State().samples.clear();
        State().hasInput = true;
        State().gone = false;
        State().opens = 0;
        State().recording = 0;
    }
    // What the microphone hears next, then `quiet` seconds of silence.
    static void Feed(const std::vector<int16_t>& samples, double quiet = 1.0) {
        std::lock_guard lock(State().mutex);
        State().samples.insert(State().samples.end(), samples.begin(), samples.end());
        State().samples.insert(State().samples.end(),
                               static_cast<size_t>(quiet * platform::kMicrophoneRate), 0);
        State().changed.notify_all();
    }
    // The server goes away: every input's next read fails.
    static void GoAway() {
        std::lock_guard lock(State().mutex);
        State().gone = true;
        State().changed.notify_all();
    }
    static int Opens() {
        std::lock_guard lock(State().mutex);
        return State().opens;
    }
    static int Recording() {
        std::lock_guard lock(State().mutex);
        return State().recording;
    }
    static bool Drained() {
        std::lock_guard lock(State().mutex);
        return State().samples.empty();
    }
    static std::unique_ptr<platform::SoundInput> Make() { return std::make_unique<FileSound>(); }

    ~FileSound() override {
        std::lock_guard lock(State().mutex);
        State().recording -= m_open;
    }

    bool Open() override {
        std::lock_guard lock(State().mutex);
        ++State().opens;
        if (!State().hasInput || State().gone)
            return false;
        m_open = 1;
        ++State().recording;
        return true;
    }

    bool Read(const Samples& take) override {
        std::vector<int16_t> piece;
        {
            std::unique_lock lock(State().mutex);
            State().changed.wait_for(lock, std::chrono::milliseconds(20), [this] {
                return !State().samples.empty() || State().gone || m_woken;
            });
            m_woken = false;
            if (State().gone)
                return false;
            const size_t count =
                std::min(State().samples.size(), size_t{platform::kMicrophoneRate / 20});
            piece.assign(State().samples.begin(),
                         State().samples.begin() + static_cast<long>(count));
            State().samples.erase(State().samples.begin(),
                                  State().samples.begin() + static_cast<long>(count));
        }
        if (!piece.empty())
            take(piece);
        return true;
    }

    void Wake() override {
        std::lock_guard lock(State().mutex);
        m_woken = true;
        State().changed.notify_all();
    }

private:
    int m_open = 0;
    bool m_woken = false; // under the shared mutex
};

// Puts the file-fed input in place of the sound server for a test's lifetime.
struct ScopedFileSound {
    ScopedFileSound() {
        FileSound::Reset();
        m_previous = platform::SetSoundInputFactory(FileSound::Make);
    }
    ~ScopedFileSound() { platform::SetSoundInputFactory(m_previous); }
    platform::SoundInputFactory m_previous;
};
