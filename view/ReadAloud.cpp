/*
 * Chooses how a shown page or word is said: by the page's recording, by the speech engine, or not
 * at all. PresentPage stops the turn timer and the recording, then picks the source. Both sources
 * report back through listeners set in the constructor, and m_bReadingPage decides whether those
 * reports still count. Marks move the highlight through the host; an end goes to VoiceEnded, which
 * starts the timer, and OnTimer then asks the host for the next page. Whatever interrupts a page
 * must clear m_bReadingPage, or a late report would move the highlight or turn the page.
 */
#include "view/ReadAloud.h"

#include <string>

#include "book/BookText.h"
#include "narration/Narration.h"
#include "platform/CmdTarget.h"
#include "platform/WinApp.h"
#include "res/SettingsEntries.h"
#include "view/StoredSettings.h"

namespace {
// The timer that turns the page after reading along.
constexpr UINT kTurnTimer = 1;
constexpr UINT kMillisecondsPerSecond = 1000;

} // namespace

using storedsettings::ReadFlag;
using storedsettings::ToggleFlag;

CReadAloud::CReadAloud(CWnd& window, ReadAloudHost& host) : m_window(window), m_host(host) {
    m_speech.SetListener([this](const SpeechReport& report) { OnSpeechReport(report); });
    m_speaker.SetListener([this](const SpeakerReport& report) { OnSpeakerReport(report); });
}

void CReadAloud::Load() {
    m_bReadAloud = ReadFlag(settings::kReadAloud);
    m_bReadAlong = ReadFlag(settings::kReadAlong);
    m_nTurnSeconds = storedsettings::ReadInt(settings::kTurnPagesAfter);
    if (Speaking())
        OpenSpeech();
}

// Compares Read Along before and after loading. Turning it off stops the sound even when Read
// Aloud stays on; if it was on and stays on, the reading under way is left alone and the new pause
// applies when it ends.
void CReadAloud::Reload() {
    const bool wasReadingAlong = m_bReadAlong;
    Load();
    if (m_bReadAlong && !wasReadingAlong)
        PresentPage();
    else if ((wasReadingAlong && !m_bReadAlong) || !Speaking())
        StopReading();
}

void CReadAloud::OpenSpeech() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    const double rate = settings::ValidReal(
        settings::kRate,
        app->GetProfileString(settings::kRate.section, settings::kRate.name).str());
    m_speech.Open(app->GetProfileString(settings::kVoice.section, settings::kVoice.name, ""), rate);
}

// Turning Read Aloud off leaves the voice alone while Read Along still needs it. The recording
// needs no stop here, since it plays only for Read Along.
void CReadAloud::ToggleReadAloud() {
    ToggleFlag(m_bReadAloud, settings::kReadAloud);
    if (m_bReadAloud)
        OpenSpeech();
    else if (!m_bReadAlong)
        m_speech.Stop();
}

void CReadAloud::ToggleReadAlong() {
    ToggleFlag(m_bReadAlong, settings::kReadAlong);
    if (m_bReadAlong) {
        if (m_readAlongOn)
            m_readAlongOn();
        OpenSpeech();
        PresentPage();
        return;
    }
    StopReading();
}

// The check mark is hidden without an engine although the stored setting may still be on.
void CReadAloud::UpdateItem(CCmdUI* pCmdUI, bool on) const {
    const BOOL available = m_speech.IsAvailable();
    pCmdUI->Enable(available);
    pCmdUI->SetCheck(available && on);
    if (!available)
        pCmdUI->SetStatusText(readaloud::kNeedsEngine);
}

void CReadAloud::UpdateReadAlongItem(CCmdUI* pCmdUI) const {
    // A narrated book reads itself along without any engine.
    if (!m_bNarrated) {
        UpdateItem(pCmdUI, m_bReadAlong);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bReadAlong);
}

void CReadAloud::NewBook() {
    m_noVoiceShown.clear();
    NarrationChanged();
}

// Keeps the answer for the menu and for PlayNarration. True means that at least one page is
// narrated, so PlayNarration still has to ask about the page itself.
void CReadAloud::NarrationChanged() {
    const Book* book = m_host.ShownBook();
    m_bNarrated = book && !book->m_bNoBook && !book->m_strBookFile.IsEmpty() &&
                  !narration::NarratedPages(book->m_strBookFile.str()).empty();
}

void CReadAloud::PresentPage() {
    const Book* book = m_host.ShownBook();
    const int index = m_host.ShownPageIndex();
    const CString text = PageText(book, index);
    m_window.PresentToScreenReader(AccessibleText(book, index).name, text);
    // A timer left from the page before would otherwise turn this one too early.
    StopTurning();
    m_speaker.Stop();
    // Set before anything plays, because both report handlers drop what arrives while it is false.
    m_bReadingPage = m_bReadAlong && !text.IsEmpty();
    const CBookPage* page = book && !book->m_bNoBook ? book->PageAt(index) : nullptr;
    if (m_bReadingPage && page && PlayNarration(*page, index))
        return;
    if (m_bReadingPage && m_bNarrated && !m_speech.IsAvailable())
        VoiceEnded(); // a page no one reads waits its pause, so the narrated ones after it come
    else if (m_bReadingPage && page)
        m_speech.SayMarked(page->m_caption.m_words);
    else if (Speaking() && !text.IsEmpty())
        m_speech.Say(text);
    else if (m_bReadAlong)
        VoiceEnded(); // a page without words waits its pause all the same
}

void CReadAloud::PresentWord() {
    const CString word = HighlightedWord(m_host.ShownBook(), m_host.ShownPageIndex());
    m_window.PresentToScreenReader(word, "");
    StopTurning();
    m_speaker.Stop();
    // Reports still coming from the interrupted page are dropped from here on, so they neither
    // move the highlight off this word nor start a turn.
    m_bReadingPage = false;
    if (Speaking())
        m_speech.Say(word);
}

void CReadAloud::ReadPage() {
    OpenSpeech();
    if (m_bReadAlong) {
        PresentPage();
        return;
    }
    // Said even with Read Aloud off, since the reader asked for it. The words carry no marks, so
    // the highlight does not follow.
    const CString text = PageText(m_host.ShownBook(), m_host.ShownPageIndex());
    if (!text.IsEmpty())
        m_speech.Say(text);
}

void CReadAloud::SayChoice(const CString& name) {
    if (m_bReadAloud && !m_bReadingPage)
        m_speech.Say(name);
}

void CReadAloud::StopTurning() {
    m_window.KillTimer(kTurnTimer);
}

void CReadAloud::StopReading() {
    StopTurning();
    // Cleared before the sound stops, so a report brought about by stopping cannot start the turn
    // timer.
    m_bReadingPage = false;
    StopSound();
}

void CReadAloud::StopSound() {
    m_speaker.Stop();
    m_speech.Stop();
}

// Returns false when the caller has to find another way to read the page; the voice is stopped
// only once the recording is known to be usable.
bool CReadAloud::PlayNarration(const CBookPage& page, int index) {
    if (!m_bNarrated)
        return false;
    // The caption's words that are read aloud, as the narration's times name them.
    std::vector<std::string> caption;
    for (int i = 0; i < page.m_caption.m_words.GetSize(); ++i)
        caption.push_back(page.m_caption.m_words[i].str());
    narration::ReadWords words = narration::WordsReadAloud(caption);
    // OnSpeakerReport needs these to get from a mark back to a caption word.
    m_narratedWords = std::move(words.positions);
    const narration::LoadedPage loaded =
        narration::LoadPage(m_host.ShownBook()->m_strBookFile.str(), index + 1, words.shown);
    if (loaded.state != narration::PageState::Narrated)
        return false;
    // One mark for each timed word, in order, so mark i stands for entry i of m_narratedWords.
    std::vector<double> marks;
    for (const narration::TimedWord& word : loaded.audio.words)
        marks.push_back(word.start);
    m_speech.Stop();
    m_speaker.Play(loaded.audio.audio.string(), std::move(marks));
    return true;
}

void CReadAloud::OnSpeakerReport(const SpeakerReport& report) {
    if (!m_bReadingPage)
        return;
    switch (report.kind) {
    case SpeakerReport::Marks: {
        // With m_narratedWords holding 0, 2, 3, mark 1 highlights caption word 2. A mark outside
        // the list is skipped.
        std::vector<int> words;
        for (const int mark : report.marks)
            if (mark >= 0 && static_cast<size_t>(mark) < m_narratedWords.size())
                words.push_back(m_narratedWords[static_cast<size_t>(mark)]);
        m_host.FollowVoice(words);
        break;
    }
    case SpeakerReport::End:
        VoiceEnded();
        break;
    case SpeakerReport::Failed: {
        // No sound server, or it went: the voice reads the page, as if it had no narration.
        const Book* book = m_host.ShownBook();
        const CBookPage* page =
            book && !book->m_bNoBook ? book->PageAt(m_host.ShownPageIndex()) : nullptr;
        if (page && m_speech.IsAvailable())
            m_speech.SayMarked(page->m_caption.m_words);
        else
            VoiceEnded();
        break;
    }
    }
}

void CReadAloud::OnSpeechReport(const SpeechReport& report) {
    if (!m_bReadingPage)
        return;
    switch (report.kind) {
    case SpeechReport::Marks:
        m_host.FollowVoice(report.words);
        break;
    case SpeechReport::End:
        VoiceEnded();
        break;
    case SpeechReport::NoVoice:
        // The note is shown, then the page counts as read, so Read Along goes on past a page no
        // voice can read.
        NoVoice(report.language);
        VoiceEnded();
        break;
    }
}

bool CReadAloud::BeforeLastPage() const {
    const Book* book = m_host.ShownBook();
    // In a book of 10 pages, index 8 gives true and 9 false; the title page, -1, gives true when
    // there is any page.
    return book && m_host.ShownPageIndex() < book->m_nPages - 1;
}

void CReadAloud::VoiceEnded() {
    m_bReadingPage = false;
    // A setting of 3 waits 3000 milliseconds; 0 sets no timer, so the page stays.
    if (m_nTurnSeconds > 0 && BeforeLastPage())
        m_window.SetTimer(kTurnTimer, static_cast<UINT>(m_nTurnSeconds) * kMillisecondsPerSecond);
}

void CReadAloud::NoVoice(const CString& language) {
    // The insert fails for a language already in the set, so a second page in it brings no second
    // note.
    if (!m_noVoiceShown.insert(language).second)
        return;
    CString message;
    message.Format(readaloud::kNoVoiceFormat, language.GetString());
    m_host.ShowNote(message);
}

void CReadAloud::OnTimer(UINT id) {
    if (id != kTurnTimer)
        return;
    // The timer would repeat. It is stopped before TurnPage because showing the next page may
    // start a new one, which must not be killed.
    StopTurning();
    // Pages turn by themselves up to the last one, never round to the first.
    if (m_bReadAlong && BeforeLastPage())
        m_host.TurnPage();
}
