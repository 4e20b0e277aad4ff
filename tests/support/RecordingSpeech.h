#pragma once
// A speech engine for tests: records what it is asked, in order, as "open VOICE RATE", "stop"
// and "say TEXT", and can be made to find no voice or to hold every text until released.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Speech.h"

class RecordingSpeech : public platform::SpeechEngine {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable released;
        std::vector<std::string> calls;
        bool hasVoice = true;
        bool holding = false;
        bool held = false; // a text is being held now
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static void Reset() {
        std::lock_guard lock(State().mutex);
        State().calls.clear();
        State().hasVoice = true;
        State().holding = false;
        State().held = false;
    }
    static std::vector<std::string> Calls() {
        std::lock_guard lock(State().mutex);
        return State().calls;
    }
    static void Hold(bool holding) {
        std::lock_guard lock(State().mutex);
        State().holding = holding;
        State().released.notify_all();
    }
    // Waits until a text is being held in Say.
    static bool WaitUntilHeld() {
        std::unique_lock lock(State().mutex);
        return State().released.wait_for(lock, std::chrono::seconds(10),
                                         [] { return State().held; });
    }
    static std::unique_ptr<platform::SpeechEngine> Make() {
        return std::make_unique<RecordingSpeech>();
    }

    bool Open(const CString& voice, double rate) override {
        Record("open " + voice.str() + " " + std::to_string(rate).substr(0, 4));
        std::lock_guard lock(State().mutex);
        return State().hasVoice;
    }
    void Stop() override { Record("stop"); }
    void Say(const CString& text) override {
        std::unique_lock lock(State().mutex);
        State().held = State().holding;
        State().released.notify_all();
        State().released.wait(lock, [] { return !State().holding; });
        State().held = false;
        State().calls.push_back("say " + text.str());
    }

private:
    static void Record(std::string call) {
        std::lock_guard lock(State().mutex);
        State().calls.push_back(std::move(call));
    }
};

// Puts the recording engine in place of the real one for a test's lifetime.
struct ScopedRecordingSpeech {
    ScopedRecordingSpeech() {
        RecordingSpeech::Reset();
        m_previous = platform::SetSpeechEngineFactory(RecordingSpeech::Make);
    }
    ~ScopedRecordingSpeech() { platform::SetSpeechEngineFactory(m_previous); }
    platform::SpeechEngineFactory m_previous;
};
