/*
 * Takes a spoken page from the microphone to the book's stored narration. OnRecord opens the
 * microphone, whose thread fills the shared Take; OnStop moves the samples to a detached thread,
 * which writes them to a temporary file, times the words and posts the result to the window's
 * thread. OnTimed shows what was found, and OnKeep saves it. The Take is held by shared pointer
 * because timing can outlast the dialog; its serial and owner decide on the window's thread
 * whether a result is still wanted. Status changes go through SetStatus, which also refreshes the
 * buttons, so flags must be set before it is called.
 */
#include "view/RecordNarrationDlg.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "listen/Listener.h"
#include "listen/Model.h"
#include "listen/Recording.h"
#include "narration/Narration.h"
#include "platform/SpeechLanguage.h"
#include "platform/Threads.h"
#include "res/ResourceIds.h"
#include "view/StoredSettings.h"

namespace {

using namespace recordnarration;

// A take longer than the listening engine hears is cut there.
constexpr size_t kMostSamples = static_cast<size_t>(listen::kMaxSeconds) * listen::kSampleRate;

// A file of its own for each take, in the temporary folder, until it is kept or let go.
std::string TakeFile() {
    // Atomic because takes can be timed on several threads at once. Process 1234 gives its first
    // take a name ending in -1234-1.flac, so two running programs do not collide either.
    static std::atomic<int> count{0};
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return (folder / ("tovaleen-take-" + std::to_string(::getpid()) + "-" +
                      std::to_string(++count) + ".flac"))
        .string();
}

// Clears the name as well, so a second call does nothing. A failed removal is ignored.
void RemoveFile(std::string& file) {
    if (file.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    file.clear();
}

std::vector<std::string> CaptionOf(const CBookPage& page) {
    std::vector<std::string> words;
    for (int i = 0; i < page.m_caption.m_words.GetSize(); ++i)
        words.push_back(page.m_caption.m_words[i].str());
    return words;
}

} // namespace

// What a take's timing gives back to the window's thread.
struct CRecordNarrationDlg::Timed {
    // Copied from the Take when timing starts, and compared with it when the result arrives.
    unsigned serial = 0;
    std::string file; // the take, written
    double seconds = 0;
    narration::TimedPage page;
    std::string reason; // when it could not be written or timed
};

// The page's takes, shared with the recording thread that fills them and the thread that
// times them; the listener is loaded once, on the first take timed.
struct CRecordNarrationDlg::Take {
    // Guards samples and recording, which the recording thread and the window's thread both use.
    std::mutex mutex;
    std::vector<int16_t> samples;
    bool recording = false;

    // Held for a whole timing. It is separate from mutex so that the microphone and the buttons
    // need not wait while an earlier take is still being timed.
    std::mutex listenerMutex;
    std::unique_ptr<listen::Listener> listener;
    // The acoustic model the listener was opened with; a page in another language may need a
    // different one.
    std::string loaded;

    // On the window's thread only.
    unsigned serial = 0; // the newest take's; an older one's timing is let go
    // Null once the dialog is gone.
    CRecordNarrationDlg* owner = nullptr;
    narration::ReadWords words;
    std::optional<listen::ModelFiles> model;
    std::string language;
    Timed last; // the newest take timed

    // On the recording thread.
    void Hear(std::span<const int16_t> heard) {
        std::lock_guard lock(mutex);
        // Samples that arrive after Stop are dropped.
        if (!recording)
            return;
        // The inner min keeps the unsigned subtraction from wrapping. If the limit were 100 and 90
        // samples were held, room would be 10, and of 30 heard only the first 10 would be added.
        const size_t room = kMostSamples - std::min(kMostSamples, samples.size());
        samples.insert(samples.end(), heard.begin(),
                       heard.begin() + static_cast<long>(std::min(room, heard.size())));
    }

    // On a thread of its own: writes the take and times its words.
    static void Time(const std::shared_ptr<Take>& self, unsigned serial,
                     std::vector<int16_t> samples, narration::ReadWords words,
                     listen::ModelFiles model, std::string language) {
        Timed timed;
        timed.serial = serial;
        timed.file = TakeFile();
        listen::Recording recording{std::move(samples)};
        timed.seconds = recording.seconds();
        // A take that could not be written is not timed. The empty file name tells the dialog that
        // there is nothing to play.
        if (const auto written = listen::WriteFlac(timed.file, recording); !written.ok()) {
            timed.reason = written.reason();
            timed.file.clear();
        } else {
            // Takes are timed one after another, since they share one listener.
            std::lock_guard lock(self->listenerMutex);
            if (!self->listener || self->loaded != model.acoustic) {
                auto opened = listen::Listener::Open(model);
                if (opened.ok()) {
                    self->listener = std::move(opened.value());
                    self->loaded = model.acoustic;
                } else {
                    timed.reason = opened.reason();
                }
            }
            if (self->listener) {
                self->listener->SetLanguage(language);
                self->listener->SetPurpose(listen::Purpose::Time);
                // The spoken forms are what the listener is told to expect; the shown forms go
                // along so that the timed words can be matched to the caption.
                timed.page = narration::TimeWords(words.shown, words.spoken,
                                                  self->listener->Listen(words.spoken, recording),
                                                  timed.seconds);
            }
        }
        // Runs on the window's thread, where serial and owner are changed, so neither needs a
        // lock. The captured pointer keeps the Take alive until then. A result nobody wants
        // removes its own file, because no one else knows its name.
        platform::PostToUserInterface([self, timed]() mutable {
            if (self->owner && timed.serial == self->serial)
                self->owner->OnTimed(timed);
            else
                RemoveFile(timed.file);
        });
    }
};

// clang-format off
BEGIN_MESSAGE_MAP(CRecordNarrationDlg, CDialog)
    ON_COMMAND(IDC_NARRATION_RECORD, OnRecord)
    ON_COMMAND(IDC_NARRATION_STOP, OnStop)
    ON_COMMAND(IDC_NARRATION_PLAY, OnPlay)
    ON_COMMAND(IDC_NARRATION_KEEP, OnKeep)
    ON_COMMAND(IDC_NARRATION_NEXT, OnNextPage)
END_MESSAGE_MAP()
// clang-format on

CRecordNarrationDlg::CRecordNarrationDlg(const Book& book, int index)
    : CDialog(IDD_RECORD_NARRATION, nullptr), m_book(book),
      m_nPage(std::max(0, std::min(index, book.m_nPages - 1))), m_pTake(std::make_shared<Take>()) {
    m_pTake->owner = this;
    // The sink holds only a weak pointer, so the microphone does not keep the Take alive; locking
    // it keeps the Take in place for the length of one Hear.
    std::weak_ptr<Take> take = m_pTake;
    m_microphone.SetSink([take](std::span<const int16_t> samples) {
        if (const auto held = take.lock())
            held->Hear(samples);
    });
    m_microphone.SetEventListener([this](CMicrophone::Event event) { OnMicrophone(event); });
    m_speaker.SetListener([this](const SpeakerReport& report) { OnSpeaker(report); });
}

CRecordNarrationDlg::~CRecordNarrationDlg() {
    // Comes first so that a timing posted later finds no dialog and removes its own file.
    // Recording and playing end before the last take's file is removed.
    m_pTake->owner = nullptr;
    m_microphone.Close();
    m_speaker.Stop();
    RemoveFile(m_pTake->last.file);
}

BOOL CRecordNarrationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowPage();
    return TRUE;
}

void CRecordNarrationDlg::LetTakeGo() {
    Take& take = *m_pTake;
    // Disowns a timing still under way: if take 3 is being timed, the serial becomes 4 and the
    // result marked 3 is dropped. Clearing m_bTiming below lets the next recording start without
    // waiting for it.
    ++take.serial;
    RemoveFile(take.last.file);
    take.last = Timed();
    m_bHolds = false;
    m_bTiming = false;
}

void CRecordNarrationDlg::ShowPage() {
    LetTakeGo();
    Take& take = *m_pTake;
    const CBookPage* page = m_book.PageAt(m_nPage);
    // A missing page gives no words, which disables Record through m_bHasWords.
    take.words = page ? narration::WordsReadAloud(CaptionOf(*page)) : narration::ReadWords();
    std::string text;
    for (const std::string& word : take.words.shown)
        text += (text.empty() ? "" : " ") + word;
    m_bHasWords = !take.words.shown.empty();
    // A page in Latin letters (or none in particular) is taken as English.
    CString language = platform::ScriptLanguage(CString(text));
    if (language.IsEmpty())
        language = "en";
    take.language = language.str();
    // Looked up for each page, since the language follows the script of its words and can change
    // within a book.
    take.model = listen::FindModel(take.language, listen::ModelFolders());
    m_bHasModel = take.model.has_value();

    CString number;
    number.Format("Page %d of %d", m_nPage + 1, m_book.m_nPages);
    if (CWnd* item = GetDlgItem(IDC_NARRATION_PAGE))
        item->SetWindowText(number.GetString());
    if (CWnd* item = GetDlgItem(IDC_NARRATION_CAPTION))
        item->SetWindowText(text.c_str());
    // The first obstacle wins: no words, then no model, then no microphone. Only a page that could
    // be recorded is said to be narrated already.
    CString status = kReady;
    if (!m_bHasWords) {
        status = kNoWords;
    } else if (!m_bHasModel) {
        status.Format(kNoModelFormat, platform::LanguageName(language).GetString());
    } else if (m_bNoMicrophone) {
        status = kNoMicrophone;
    } else if (narration::LoadPage(m_book.m_strBookFile.str(), m_nPage + 1, take.words.shown)
                   .state == narration::PageState::Narrated) {
        status = kNarrated;
    }
    SetStatus(status);
}

void CRecordNarrationDlg::SetStatus(const CString& status) {
    m_strStatus = status;
    if (CWnd* item = GetDlgItem(IDC_NARRATION_STATUS)) {
        item->SetWindowText(status.GetString());
        // Told to screen readers as it changes.
        item->SetAccessibleText(status.GetString(), "");
    }
    UpdateButtons();
}

void CRecordNarrationDlg::Enable(UINT id, bool enable) {
    if (CWnd* item = GetDlgItem(static_cast<int>(id)))
        item->EnableWindow(enable);
}

void CRecordNarrationDlg::UpdateButtons() {
    bool recording = false;
    {
        // The flag is copied and the lock let go at once, so the recording thread does not wait
        // while the stored narration is looked up below.
        std::lock_guard lock(m_pTake->mutex);
        recording = m_pTake->recording;
    }
    const bool busy = recording || m_bTiming;
    // Looked up afresh each time, so Play becomes available as soon as a page is kept.
    const bool narrated =
        narration::LoadPage(m_book.m_strBookFile.str(), m_nPage + 1, m_pTake->words.shown).state ==
        narration::PageState::Narrated;
    Enable(IDC_NARRATION_RECORD, !busy && m_bHasWords && m_bHasModel && !m_bNoMicrophone);
    // Stop serves both recording and playing.
    Enable(IDC_NARRATION_STOP, recording || m_speaker.IsPlaying());
    Enable(IDC_NARRATION_PLAY, !busy && (!m_pTake->last.file.empty() || narrated));
    Enable(IDC_NARRATION_KEEP, !busy && m_bHolds);
    // Allowed while a take is being timed, because ShowPage lets that take go.
    Enable(IDC_NARRATION_NEXT, !recording && m_nPage < m_book.m_nPages - 1);
}

void CRecordNarrationDlg::OnRecord() {
    if (!m_bHasWords || !m_bHasModel || m_bNoMicrophone)
        return;
    m_speaker.Stop();
    LetTakeGo();
    Take& take = *m_pTake;
    {
        std::lock_guard lock(take.mutex);
        take.samples.clear();
        // Set before the microphone opens, or Hear would drop the first samples.
        take.recording = true;
    }
    m_microphone.Open();
    SetStatus(kRecording);
    // SetStatus has just greyed Record and enabled Stop, so the keyboard focus moves to the button
    // needed next.
    if (CWnd* stop = GetDlgItem(IDC_NARRATION_STOP))
        stop->SetFocus();
}

void CRecordNarrationDlg::OnStop() {
    // While something plays, Stop ends only that.
    if (m_speaker.IsPlaying()) {
        m_speaker.Stop();
        UpdateButtons();
        return;
    }
    Take& take = *m_pTake;
    std::vector<int16_t> samples;
    {
        std::lock_guard lock(take.mutex);
        if (!take.recording)
            return;
        // Cleared under the same lock as the swap, so nothing can be added between the two. The
        // swap hands over the samples without copying them and leaves the buffer empty.
        take.recording = false;
        samples.swap(take.samples);
    }
    // Closed with the lock released, so a Hear that is waiting for it can finish.
    m_microphone.Close();
    // Nothing was heard, so there is nothing to write or time.
    if (samples.empty()) {
        SetStatus(kReady);
        return;
    }
    m_bTiming = true;
    SetStatus(kTiming);
    // The thread gets its own copies of the words, model and language, because ShowPage may
    // replace them meanwhile. The model is present, as OnRecord refuses to start without one.
    std::thread(Take::Time, m_pTake, take.serial, std::move(samples), take.words, *take.model,
                take.language)
        .detach();
}

// Reached only for the newest take while the dialog exists.
void CRecordNarrationDlg::OnTimed(const Timed& timed) {
    m_bTiming = false;
    // The dialog now owns the file, even when timing failed, so a written take can still be
    // played. Keep stays greyed in that case, since LetTakeGo cleared m_bHolds.
    m_pTake->last = timed;
    if (!timed.reason.empty()) {
        SetStatus(timed.reason.c_str());
        return;
    }
    const narration::TimedPage& page = timed.page;
    const int total = static_cast<int>(page.words.size());
    m_bHolds = page.Holds();
    CString status;
    if (m_bHolds) {
        status.Format(kFoundFormat, page.foundCount, total, timed.seconds);
        std::string missing;
        // A take can hold the page although some words were missed. With 9 of 10 found in 6.2
        // seconds and "pond" missing, the status reads "9 of 10 words found in 6.2 s. Not found:
        // pond."
        for (size_t i = 0; i < page.words.size(); ++i)
            if (!page.found[i])
                missing += (missing.empty() ? "" : ", ") + page.words[i].word;
        if (!missing.empty())
            status += CString(kNotFound) + CString(missing) + ".";
    } else {
        status.Format(kRefusedFormat, m_nPage + 1, page.foundCount, total);
    }
    SetStatus(status);
}

void CRecordNarrationDlg::OnPlay() {
    // The newest take comes before the stored narration, so a new reading can be heard before it
    // replaces the old one.
    std::string file = m_pTake->last.file;
    if (file.empty()) {
        const narration::LoadedPage stored =
            narration::LoadPage(m_book.m_strBookFile.str(), m_nPage + 1, m_pTake->words.shown);
        if (stored.state != narration::PageState::Narrated)
            return;
        file = stored.audio.audio.string();
    }
    // No marks are passed, since nothing is highlighted here.
    m_speaker.Play(file, {});
    UpdateButtons();
    if (CWnd* stop = GetDlgItem(IDC_NARRATION_STOP))
        stop->SetFocus();
}

void CRecordNarrationDlg::OnSpeaker(const SpeakerReport& report) {
    // When playing ends or fails, Stop has to be greyed again; marks change no button.
    if (report.kind != SpeakerReport::Marks)
        UpdateButtons();
}

void CRecordNarrationDlg::OnKeep() {
    const Timed& take = m_pTake->last;
    if (!m_bHolds || take.file.empty())
        return;
    // The take may be playing, and its file is about to be saved and removed.
    m_speaker.Stop();
    const auto saved = narration::SavePage(m_book.m_strBookFile.str(), m_nPage + 1, take.file,
                                           take.seconds, take.page.words);
    // On failure the take and m_bHolds stay as they are, so Keep can be pressed again.
    if (!saved.ok()) {
        SetStatus(saved.reason().c_str());
        return;
    }
    m_bKept = true;
    // Keeps the same take from being saved twice. With its file gone, Play turns to the stored
    // narration.
    m_bHolds = false;
    RemoveFile(m_pTake->last.file);
    CString status;
    status.Format(kKeptFormat, m_nPage + 1);
    SetStatus(status);
}

void CRecordNarrationDlg::OnNextPage() {
    if (m_nPage >= m_book.m_nPages - 1)
        return;
    // Sound and recording end before the index moves on. ShowPage then drops a take that was not
    // kept.
    StopAll();
    ++m_nPage;
    ShowPage();
}

void CRecordNarrationDlg::StopAll() {
    m_speaker.Stop();
    {
        std::lock_guard lock(m_pTake->mutex);
        // Ends a recording without timing it: the samples are thrown away, and the microphone
        // closes once the lock is released.
        m_pTake->recording = false;
        m_pTake->samples.clear();
    }
    m_microphone.Close();
}

void CRecordNarrationDlg::OnCancel() {
    StopAll();
    CDialog::OnCancel();
}

void CRecordNarrationDlg::OnMicrophone(CMicrophone::Event event) {
    if (event != CMicrophone::Event::Failed)
        return;
    {
        std::lock_guard lock(m_pTake->mutex);
        // Without this UpdateButtons would still see a recording and leave Stop enabled.
        m_pTake->recording = false;
        m_pTake->samples.clear();
    }
    // Never reset, so Record stays greyed on later pages until the dialog is opened again.
    m_bNoMicrophone = true;
    SetStatus(kNoMicrophone);
}
