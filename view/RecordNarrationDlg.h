#pragma once
// Record Narration: a teacher or a parent reads the book aloud page by page. Each recording
// comes from the microphone, is timed at once by the listening engine with the page's words
// known, shows which words it did not find, and is kept as the page's narration only when asked
// (beside the book, a temporary file then a rename).

#include <memory>
#include <string>
#include <vector>

#include "book/Book.h"
#include "platform/Dialog.h"
#include "platform/Microphone.h"
#include "platform/Speaker.h"

namespace recordnarration {
// The status line at each step; %d the page's number, %s what is said of the words.
inline constexpr const char* kReady = "Press Record, then read the page aloud.";
inline constexpr const char* kNarrated = "This page is narrated. Record it again, or go on.";
inline constexpr const char* kRecording = "Recording: read the page aloud, then press Stop.";
inline constexpr const char* kTiming = "Finding the page's words in the recording...";
inline constexpr const char* kFoundFormat = "%d of %d words found in %.1f s.";
inline constexpr const char* kNotFound = " Not found: ";
inline constexpr const char* kRefusedFormat =
    "The recording does not hold page %d's words (%d of %d found). Record it again.";
inline constexpr const char* kKeptFormat = "Kept as page %d's narration.";
inline constexpr const char* kNoWords = "This page has no words to read.";
inline constexpr const char* kNoMicrophone = "No microphone";
inline constexpr const char* kNoModelFormat = "No listening model for %s";
} // namespace recordnarration

class CRecordNarrationDlg : public CDialog {
public:
    // `book` is the open book, as loaded from its file; the dialog starts on page `index` (the
    // first for the title page).
    CRecordNarrationDlg(const Book& book, int index);
    ~CRecordNarrationDlg() override;

    // Whether a narration was kept: Read Along then plays what the book holds now.
    bool Kept() const { return m_bKept; }
    // The page shown (an index) and the status line, for tests.
    int PageIndex() const { return m_nPage; }
    CString Status() const { return m_strStatus; }

    struct Take;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnRecord();
    void OnStop();
    void OnPlay();
    void OnKeep();
    void OnNextPage();
    DECLARE_MESSAGE_MAP()

private:
    struct Timed;
    // The take recorded or timed last is let go: its file removed, its timing not waited for.
    void LetTakeGo();
    void ShowPage();
    void SetStatus(const CString& status);
    // Greys what can't be done now.
    void UpdateButtons();
    void Enable(UINT id, bool enable);
    void OnMicrophone(CMicrophone::Event event);
    void OnTimed(const Timed& timed);
    void OnSpeaker(const SpeakerReport& report);
    void StopAll();

    const Book& m_book;
    int m_nPage = 0;
    CString m_strStatus;
    bool m_bKept = false;
    bool m_bNoMicrophone = false;
    bool m_bHasModel = false;
    bool m_bHasWords = false;
    bool m_bTiming = false;
    bool m_bHolds = false; // the take holds the page's words and is not kept yet
    std::string m_strTake; // the take's file while there is one
    std::shared_ptr<Take> m_pTake;
    CMicrophone m_microphone;
    CSpeaker m_speaker;
};
