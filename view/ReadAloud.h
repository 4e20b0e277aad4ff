#pragma once
// Read Aloud and Read Along for the reading view: the speech object, what is said when a page
// or a word shows, the highlight following the voice, the page turning by itself after the
// last word, and the notes about languages without a voice. Read Along plays a narrated page's
// recording in place of the voice, the highlight following the times stored with it.

#include <functional>
#include <set>
#include <vector>

#include "book/Book.h"
#include "platform/Speaker.h"
#include "platform/Speech.h"
#include "platform/Wnd.h"

namespace readaloud {
// Why the speech items are greyed.
inline constexpr const char* kNeedsEngine =
    "Read Aloud needs a speech engine: install speech-dispatcher";
// The status bar's note when a page is left unread, with the language's name.
inline constexpr const char* kNoVoiceFormat = "No voice reads %s";
} // namespace readaloud

// What reading aloud asks of the view it speaks for.
class ReadAloudHost {
public:
    virtual ~ReadAloudHost() = default;
    // The book shown (null before the view has one) and its page index (-1: the title page).
    virtual const Book* ShownBook() const = 0;
    virtual int ShownPageIndex() const = 0;
    // The voice has reached these words of the page shown, in order.
    virtual void FollowVoice(const std::vector<int>& words) = 0;
    // Read along turns to the next page.
    virtual void TurnPage() = 0;
    // A note for the status bar.
    virtual void ShowNote(const CString& note) = 0;
};

class CReadAloud {
public:
    // `window` keeps the turn timer; its timer messages go to OnTimer.
    CReadAloud(CWnd& window, ReadAloudHost& host);

    // Reads the stored settings and connects to the engine when anything is said.
    void Load();
    // Load again after Preferences: the voice and rate chosen there speak from now on, Read
    // Along just turned on reads the page shown, and nothing left on is said any more.
    void Reload();
    bool ReadAloud() const { return m_bReadAloud; }
    bool ReadAlong() const { return m_bReadAlong; }
    // Whether anything is said aloud at all.
    bool Speaking() const { return m_bReadAloud || m_bReadAlong; }
    CSpeech& Speech() { return m_speech; }

    // View, Read Aloud and Read Along turn on or off and are kept for the next start.
    void ToggleReadAloud();
    void ToggleReadAlong();
    // Called when View, Read Along has been turned on.
    void SetReadAlongTurnedOn(std::function<void()> turnedOn) {
        m_readAlongOn = std::move(turnedOn);
    }
    // A speech item of the View menu: greyed, with the reason, without an engine; Read Along's
    // only when the book has no narration either.
    void UpdateItem(CCmdUI* pCmdUI, bool on) const;
    void UpdateReadAlongItem(CCmdUI* pCmdUI) const;

    // A new book: its languages are reported afresh, and whether it is narrated looked at.
    void NewBook();
    // The book's narration changed: Read Along plays what it holds now.
    void NarrationChanged();
    bool Narrated() const { return m_bNarrated; }
    // The page just shown, or the word just highlighted, goes to the screen reader and, while
    // anything is said aloud, is said after stopping what was being said.
    void PresentPage();
    void PresentWord();
    // The reader acted where there is nothing to say: the voice stops at once, nothing turns.
    void StopReading();
    void OnTimer(UINT id);
    // Connects to the engine (once), which tells whether there is one.
    void OpenSpeech();
    // Switch access's Read: the page shown is said now, read along when Read Along is on.
    void ReadPage();
    // Switch access's mark reached a choice: with Read Aloud on its name is said, unless Read
    // Along is reading the page.
    void SayChoice(const CString& name);

private:
    void OnSpeechReport(const SpeechReport& report);
    void OnSpeakerReport(const SpeakerReport& report);
    // Plays the narration of the page shown, when it has one that can be used.
    bool PlayNarration(const CBookPage& page, int index);
    // Stops the voice and the recording.
    void StopSound();
    void VoiceEnded();
    void NoVoice(const CString& language);
    // The reader acted: no page turns by itself until the next page has been read.
    void StopTurning();
    bool BeforeLastPage() const;

    CWnd& m_window;
    ReadAloudHost& m_host;
    CSpeech m_speech;
    CSpeaker m_speaker;
    // Whether the book shown has narration beside it, and the caption positions of the words of
    // the recording playing, in the order of its marks.
    bool m_bNarrated = false;
    std::vector<int> m_narratedWords;
    bool m_bReadAloud = false;
    // Read along: after the last word and m_nTurnSeconds (0: never) the next page shows.
    bool m_bReadAlong = false;
    int m_nTurnSeconds = 0;
    // Whether the voice is reading the page shown (not a word the reader moved to).
    bool m_bReadingPage = false;
    std::function<void()> m_readAlongOn;
    // The languages of this book already reported as having no voice.
    std::set<CString> m_noVoiceShown;
};
