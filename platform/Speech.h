#pragma once
// Read-aloud through the system's speech engine. Nothing here waits for the engine: what is
// to be said goes to a thread of its own, so a slow, missing or crashed speech daemon holds
// that thread and never the window's.

#include <memory>
#include <vector>

#include "platform/String.h"
#include "platform/Types.h"

namespace platform {

struct SpeechVoice {
    CString name;
    CString language;
};

// What read-aloud asks of a speech engine. Qt's text to speech is the real one; a test puts
// its own in its place. Every call but the constructor's comes on the speech thread.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Connects with the voice named (the default voice for the locale when it is empty or no
    // longer exists) at `rate`, -1 (slowest) to 1; false when there is no engine or no voice.
    virtual bool Open(const CString& voice, double rate) = 0;
    // Stops whatever is being said.
    virtual void Stop() = 0;
    virtual void Say(const CString& text) = 0;
};

using SpeechEngineFactory = std::unique_ptr<SpeechEngine> (*)();

// Installs `factory` (null for Qt's engine) and returns the one it replaces.
SpeechEngineFactory SetSpeechEngineFactory(SpeechEngineFactory factory);

// Whether a speech engine is installed at all; asks no daemon.
bool HasSpeechEngine();

// The voices of the system's engine, each with its language; empty without an engine or
// voice. Waits for the engine, so it is for the tool, never for the reader's window.
std::vector<SpeechVoice> AvailableVoices();

} // namespace platform

class CSpeech {
public:
    CSpeech();
    // Stops speaking; waits for the speech thread only briefly.
    ~CSpeech();
    CSpeech(const CSpeech&) = delete;
    CSpeech& operator=(const CSpeech&) = delete;

    // Connects to the engine in the background, once; later calls change nothing.
    void Open(const CString& voice, double rate);
    // FALSE when no engine is installed, or once the engine turned out to have no voice.
    BOOL IsAvailable() const;
    // Stops whatever is being said, then says `text`. What has not reached the engine yet is
    // dropped: only the newest text matters to someone who keeps pressing keys.
    void Say(const CString& text);
    void Stop();
    // Waits at most `milliseconds` until all that was asked has reached the engine; TRUE when
    // it has.
    BOOL Flush(int milliseconds) const;

    struct Worker;

private:
    std::unique_ptr<Worker> m_pWorker;
};
