#pragma once
// Listen for the reading view: the microphone is open while a page with words shows, the
// page's words are heard off the window's thread, and the highlight moves to each word as the
// reader is heard reading it. The reader's own clicks and keys still move it; listening
// carries on from wherever it is. The record gets a heard row for each word heard and, when a
// page on which words were heard is left, a missed row for each word that was not, or that the
// recognizer took back once it had heard more.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "book/Book.h"
#include "platform/Microphone.h"
#include "platform/Wnd.h"
#include "view/BookSession.h"
#include "view/ReadAloud.h"

namespace listening {
// Why View, Listen is greyed: the sound server has no input, or there is none.
inline constexpr const char* kNoMicrophone = "No microphone";
// The status bar's note when a page's language has no model, with the language's name.
inline constexpr const char* kNoModelFormat = "No listening model for %s";
// The status bar while the microphone is open; told to screen readers when it opens.
inline constexpr const char* kListening = "Listening";
inline constexpr const char* kStopped = "Not listening";
} // namespace listening

// What listening asks of the view it listens for.
class ListenHost {
public:
    virtual ~ListenHost() = default;
    // The book shown (null before the view has one) and its page index (-1: the title page).
    virtual const Book* ShownBook() const = 0;
    virtual int ShownPageIndex() const = 0;
    // The page shown, whose highlight listening moves; null on the title page.
    virtual CBookPage* ListenedPage() = 0;
    // Draws the page again after listening moved the highlight, without announcing it.
    virtual void Redraw() = 0;
    // Turns to the next page.
    virtual void TurnPage() = 0;
    // A note for the status bar; empty for the idle text.
    virtual void ShowNote(const CString& note) = 0;
};

class CListen {
public:
    // `window` keeps the turn timer; its timer messages go to OnTimer. Reads the stored
    // settings. Listening and reading along turn each other off, since the reader's own voice
    // would be heard; the session's rows are told to the listener first.
    CListen(CWnd& window, ListenHost& host, CBookSession& session, CReadAloud& readAloud);
    ~CListen();
    CListen(const CListen&) = delete;
    CListen& operator=(const CListen&) = delete;

    bool On() const { return m_bOn; }
    // View, Listen turns on or off and is kept for the next start.
    void Toggle();
    // View, Listen's item: greyed, with the reason, without a microphone.
    void UpdateItem(CCmdUI* pCmdUI) const;
    // False once the sound server was found without an input, until it next gives one.
    bool MicrophoneAvailable() const { return m_microphone.IsAvailable(); }
    // After Preferences: Listen turned on or off as stored, and Keep Recordings and the turn
    // taken at once, so that a recording stopped is stopped on the page shown too.
    void Reload();
    // Whether the microphone hears the room now or is about to: on, with a microphone.
    bool Listening() const { return m_bOn && m_microphone.IsAvailable(); }
    // Told each time Listen turns on or off, and when the microphone is found or lost.
    void SetTurned(std::function<void()> turned) { m_turned = std::move(turned); }

    // Before each page row: another page shown is listened for afresh, the one left gets its
    // missed rows; a highlight the reader moved is where listening goes on from.
    void Showing();
    // Before the book shown is closed: the page being left gets its missed rows.
    void LeavePage();
    void OnTimer(UINT id);

    struct Hearing;
    struct HearingPage;

private:
    struct Heard {
        unsigned serial;
        std::vector<int> words; // caption positions, in the order heard
    };
    void EnterPage();
    // Listens to the page shown from caption word `from` on; false when it has nothing to hear.
    bool ListenFrom(int from);
    // What there is to hear on `page` from caption word `from` on, when it has words and its
    // language a model; `tell` shows the note about a language without one.
    std::optional<HearingPage> HearingOf(const CBookPage& page, int from, bool tell);
    void CloseMicrophone();
    CString KeptRecordingPath() const;
    void OnHeard(const Heard& heard);
    void OnMicrophone(CMicrophone::Event event);
    void StopTurning();
    bool BeforeLastPage() const;

    CWnd& m_window;
    ListenHost& m_host;
    CBookSession& m_session;
    CReadAloud& m_readAloud;
    bool m_bOn = false;
    int m_nTurnSeconds = 0;
    // Keep Recordings: each page's audio goes to m_strKeepAs.
    bool m_bKeep = false;
    CString m_strKeepAs;
    // The page listened to: its book and index, the words heard on it, the highlight as
    // listening left it, and the serial that tells its words from an earlier page's.
    CString m_strBook;
    const Book* m_pBook = nullptr;
    int m_nPage = -2; // none yet
    std::set<int> m_heard;
    int m_nHighlight = -1;
    int m_nLastWord = -1; // the caption's last word that can be heard
    unsigned m_serial = 0;
    unsigned m_firstSerial = 1; // the first listening of the page shown
    // The languages of this book already reported as having no model.
    std::set<CString> m_noModelShown;
    CString m_strTell; // what a screen reader is told next of listening
    std::function<void()> m_turned;
    bool m_bMicrophoneTold = true; // the microphone's availability as last told by m_turned
    std::shared_ptr<Hearing> m_pHearing;
    CMicrophone m_microphone;
};
