#pragma once
// Reading aloud through the system's speech engine. Nothing here waits for the engine: what is
// to be said goes to a thread of its own, so a slow, missing or crashed speech daemon holds
// that thread and never the window's.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/SpeechLanguage.h"
#include "platform/String.h"
#include "platform/Types.h"

class CStringArray;

namespace platform {

// One text for the engine.
struct SpeechText {
    CString text;     // the words as said
    CString ssml;     // when not empty, said in place of `text`: SSML with a mark before each word
    CString language; // asked for before speaking; empty keeps the engine's
    CString voice;    // asked for by name; empty leaves the language's own voice
};

// What reading aloud asks of a speech engine. speech-dispatcher is the real one; a test puts
// its own in its place. Every call but the constructor's comes on the speech thread.
class SpeechEngine {
public:
    // Told, on any thread, of the text last said: the name of each mark reached, then an empty
    // name when the text has been said.
    using Reporter = std::function<void(const CString& mark)>;

    virtual ~SpeechEngine() = default;
    // Connects with the voice named (the default voice when it is empty or no longer exists)
    // at `rate`, -1 (slowest) to 1; false when there is no engine.
    virtual bool Open(const CString& voice, double rate) = 0;
    // Stops whatever is being said.
    virtual void Stop() = 0;
    // False when the engine is gone (the daemon stopped).
    virtual bool Say(const SpeechText& text) = 0;
    // The engine's voices, each with its language. Takes the engine seconds.
    virtual std::vector<SpeechVoice> Voices() = 0;

    // Set once, before Open.
    void SetReporter(Reporter reporter) { m_reporter = std::move(reporter); }

protected:
    void Report(const CString& mark) const {
        if (m_reporter)
            m_reporter(mark);
    }

private:
    Reporter m_reporter;
};

using SpeechEngineFactory = std::unique_ptr<SpeechEngine> (*)();

// Installs `factory` (null for speech-dispatcher) and returns the one it replaces.
SpeechEngineFactory SetSpeechEngineFactory(SpeechEngineFactory factory);

// speech-dispatcher's engine itself, for a factory that wraps it.
std::unique_ptr<SpeechEngine> MakeSpeechDispatcherEngine();

// The voices of the system's engine, each with its language as a locale name ("en_GB");
// empty without an engine or voice. Waits for the engine, so it is for the tool, never for the
// reader's window.
std::vector<SpeechVoice> AvailableVoices();

// The SSML of `words` with a mark named by each word's index before it, the text escaped;
// empty words are passed over. Words beyond `limit` bytes of text are left out. `said` gets
// the words as plain text.
CString MarkedSsml(const CStringArray& words, size_t limit, CString& said);

// At most this much of a text is said: a longer one is no caption a child reads aloud.
inline constexpr size_t kSpokenTextLimit = 64 * 1024;

} // namespace platform

// What the engine reports back to the window's thread about the newest text.
struct SpeechReport {
    enum Kind { Marks, End, NoVoice } kind;
    // Marks: the indexes of the words reached since the last report, in order; several when
    // the window's thread was busy meanwhile.
    std::vector<int> words;
    CString language; // NoVoice: the name of the language no voice reads
};

class CSpeech {
public:
    CSpeech();
    // Stops speaking; waits for the speech thread only briefly.
    ~CSpeech();
    CSpeech(const CSpeech&) = delete;
    CSpeech& operator=(const CSpeech&) = delete;

    // Connects to the engine in the background; a later call with another voice or rate
    // connects again with them, one with the same changes nothing.
    void Open(const CString& voice, double rate);
    // Asks the engine for its voices in the background, once.
    void ListVoices();
    // The voices the engine listed after ListVoices, by language as AvailableVoices gives
    // them (none without an engine); nothing until they are known.
    std::optional<std::vector<platform::SpeechVoice>> KnownVoices() const;
    // FALSE once the engine turned out to be missing.
    BOOL IsAvailable() const;
    // Stops whatever is being said, then says `text` in the language of its script. What has
    // not reached the engine yet is dropped: only the newest text matters to someone who keeps
    // pressing keys.
    void Say(const CString& text);
    // As Say, for the words of a caption: each word reached is reported, by its index.
    void SayMarked(const CStringArray& words);
    void Stop();
    // Waits at most `milliseconds` until all that was asked has reached the engine; TRUE when
    // it has.
    BOOL Flush(int milliseconds) const;
    // Called on the window's thread with what the engine reports about the newest text only:
    // nothing of a text that was stopped or replaced.
    void SetListener(std::function<void(const SpeechReport&)> listener);

    struct Worker;

private:
    std::unique_ptr<Worker> m_pWorker;
};
