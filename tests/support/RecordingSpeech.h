#pragma once
// A speech engine for tests: records what it is asked, in order, as "open VOICE RATE", "stop"
// and "say TEXT", keeps each text as it was given, lists the voices a test sets, reports the
// marks a test asks for, and can be made to find no voice or to hold every text until released.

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
        std::vector<platform::SpeechText> texts;
        std::vector<platform::SpeechVoice> voices;
        int voiceListings = 0;
        RecordingSpeech* engine = nullptr; // the one made last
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
        State().texts.clear();
        State().voices.clear();
        State().voiceListings = 0;
        State().engine = nullptr;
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
    static std::vector<platform::SpeechText> Texts() {
        std::lock_guard lock(State().mutex);
        return State().texts;
    }
    static std::unique_ptr<platform::SpeechEngine> Make() {
        auto engine = std::make_unique<RecordingSpeech>();
        std::lock_guard lock(State().mutex);
        State().engine = engine.get();
        return engine;
    }
    // As the engine does, on a thread of its own: reports a mark reached, or with an empty
    // name the end of the text.
    static void Reach(const CString& mark) {
        RecordingSpeech* engine = nullptr;
        {
            std::lock_guard lock(State().mutex);
            engine = State().engine;
        }
        if (engine)
            engine->Report(mark);
    }
    ~RecordingSpeech() override {
        std::lock_guard lock(State().mutex);
        if (State().engine == this)
            State().engine = nullptr;
    }

    bool Open(const CString& voice, double rate) override {
        Record("open " + voice.str() + " " + std::to_string(rate).substr(0, 4));
        std::lock_guard lock(State().mutex);
        return State().hasVoice;
    }
    void Stop() override { Record("stop"); }
    bool Say(const platform::SpeechText& text) override {
        std::unique_lock lock(State().mutex);
        State().held = State().holding;
        State().released.notify_all();
        State().released.wait(lock, [] { return !State().holding; });
        State().held = false;
        State().calls.push_back("say " + text.text.str());
        State().texts.push_back(text);
        return true;
    }
    std::vector<platform::SpeechVoice> Voices() override {
        std::lock_guard lock(State().mutex);
        ++State().voiceListings;
        return State().voices;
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
