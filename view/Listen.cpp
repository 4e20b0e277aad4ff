#include "view/Listen.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "book/BookText.h"
#include "listen/Listener.h"
#include "listen/Model.h"
#include "listen/Recording.h"
#include "listen/Words.h"
#include "platform/CmdTarget.h"
#include "platform/SpeechLanguage.h"
#include "platform/Threads.h"
#include "platform/WinApp.h"
#include "res/SettingsEntries.h"
#include "view/StoredSettings.h"

namespace {
// The timer that turns the page after its last word was heard; reading along's is 1.
constexpr UINT kTurnTimer = 2;
// The timer that tells a screen reader listening started or stopped, a moment after the
// microphone did: a page shown at the same time is announced first, and Orca, given a focus
// change while it reads a page's announcement, hangs until it ends itself. Switch access's is 3.
constexpr UINT kTellTimer = 4;
constexpr UINT kTellMilliseconds = 500;
constexpr UINT kMillisecondsPerSecond = 1000;
constexpr const char* kRecordingsFolder = "dededu-recordings";

} // namespace

// One page to hear, from the window's thread to the recording thread.
struct CListen::HearingPage {
    unsigned serial = 0;
    std::vector<std::string> spoken; // the words to hear, as the dictionary spells them
    std::vector<int> positions;      // each one's place in the caption
    std::string language;
    listen::ModelFiles model;
    int last = -1;      // the caption's last word that can be heard
    std::string keepAs; // where the page's audio is kept; empty when it is not
};

// What the recording thread hears for: the page the window's thread asked for last, taken up
// with the next samples, and the listener that hears it, loaded on first need.
struct CListen::Hearing {
    using Page = HearingPage;

    // On the recording thread.
    static void Take(const std::shared_ptr<Hearing>& self, std::span<const int16_t> samples) {
        Hearing& h = *self;
        std::optional<Page> next;
        {
            std::lock_guard lock(h.mutex);
            next.swap(h.pending);
        }
        std::lock_guard lock(h.listenerMutex);
        if (next)
            h.Begin(std::move(*next));
        if (!h.page.keepAs.empty())
            h.kept.samples.insert(h.kept.samples.end(), samples.begin(), samples.end());
        if (!h.listener)
            return;
        Heard heard{h.page.serial, {}};
        for (const listen::HeardAt& word : h.listener->Hear(samples))
            if (word.word >= 0 && static_cast<size_t>(word.word) < h.page.positions.size())
                heard.words.push_back(h.page.positions[static_cast<size_t>(word.word)]);
        if (heard.words.empty())
            return;
        h.reported.insert(heard.words.begin(), heard.words.end());
        platform::PostToUserInterface([self, heard] {
            if (self->owner)
                self->owner->OnHeard(heard);
        });
    }

    // Loads the model on a thread of its own, so that the first page's first words are heard
    // as soon as the others are: loading takes about a second.
    static void Prepare(const std::shared_ptr<Hearing>& self, const listen::ModelFiles& model) {
        std::thread([self, model] {
            std::lock_guard lock(self->listenerMutex);
            self->Load(model);
        }).detach();
    }

    // On the window's thread, as a page whose first listening had `firstSerial` is left: the
    // words reported on it that the recognizer, having heard all of it, took back.
    static std::set<int> TakenBack(const std::shared_ptr<Hearing>& self, unsigned firstSerial) {
        Hearing& h = *self;
        std::lock_guard lock(h.listenerMutex);
        if (h.page.serial >= firstSerial)
            h.Settle();
        std::set<int> confirmed, takenBack;
        for (const Settled& settled : h.settled)
            if (settled.serial >= firstSerial) {
                confirmed.insert(settled.confirmed.begin(), settled.confirmed.end());
                takenBack.insert(settled.takenBack.begin(), settled.takenBack.end());
            }
        h.settled.clear();
        // A word taken back by one listening and heard by another on the page was read.
        for (const int word : confirmed)
            takenBack.erase(word);
        return takenBack;
    }

    // With listenerMutex held: the listening under way ends, and what it reported is settled
    // against what the recognizer finally makes of it.
    void Settle() {
        if (!listener)
            return;
        Settled done{page.serial, reported, {}};
        for (const int word : listener->End())
            if (word >= 0 && static_cast<size_t>(word) < page.positions.size()) {
                done.takenBack.insert(page.positions[static_cast<size_t>(word)]);
                done.confirmed.erase(page.positions[static_cast<size_t>(word)]);
            }
        reported.clear();
        if (!done.confirmed.empty() || !done.takenBack.empty())
            settled.push_back(std::move(done));
    }

    // With listenerMutex held.
    void Load(const listen::ModelFiles& model) {
        if (listener && loaded == model.acoustic)
            return;
        listener.reset();
        auto opened = listen::Listener::Open(model, listen::Listener::Mode::Live);
        if (opened.ok()) {
            listener = std::move(opened.value());
            loaded = model.acoustic;
        }
    }

    // The audio of a page's visit goes to one file, written once the visit is over.
    void Keep() {
        if (!page.keepAs.empty() && !kept.samples.empty()) {
            std::error_code ignored;
            const std::filesystem::path path(page.keepAs);
            std::filesystem::create_directory(path.parent_path(), ignored);
            std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all,
                                         ignored);
            // One that can't be written is lost without a message, as a row of the record is.
            static_cast<void>(listen::WriteFlac(page.keepAs, kept));
        }
        kept.samples.clear();
    }

    ~Hearing() { Keep(); }

    void Begin(Page next) {
        if (next.keepAs != page.keepAs)
            Keep();
        Settle();
        Load(next.model);
        page = std::move(next);
        if (!listener)
            return;
        listener->SetLanguage(page.language);
        listener->Begin(page.spoken);
    }

    std::mutex mutex;
    std::optional<Page> pending;
    // On the recording thread, or while a model is made ready.
    std::mutex listenerMutex;
    std::unique_ptr<listen::Listener> listener;
    std::filesystem::path loaded;
    Page page;
    listen::Recording kept; // the page's audio so far, when it is kept
    // The caption words reported by the listening under way, and what earlier listenings
    // reported, settled, until the window's thread asks for them.
    struct Settled {
        unsigned serial;
        std::set<int> confirmed;
        std::set<int> takenBack;
    };
    std::set<int> reported;
    std::vector<Settled> settled;
    // On the window's thread only: who is told, none once the view has gone.
    CListen* owner = nullptr;
};

CListen::CListen(CWnd& window, ListenHost& host, CBookSession& session, CReadAloud& readAloud)
    : m_window(window), m_host(host), m_session(session), m_readAloud(readAloud),
      m_pHearing(std::make_shared<Hearing>()) {
    m_pHearing->owner = this;
    m_microphone.SetSink([hearing = m_pHearing](std::span<const int16_t> samples) {
        Hearing::Take(hearing, samples);
    });
    m_microphone.SetEventListener([this](CMicrophone::Event event) { OnMicrophone(event); });
    session.SetListening([this] { Showing(); }, [this] { LeavePage(); });
    readAloud.SetReadAlongTurnedOn([this] {
        if (m_bOn)
            Toggle();
    });
    // Read Along, when both are stored on, wins: it was there first.
    m_bOn = storedsettings::ReadFlag(settings::kListen) &&
            !storedsettings::ReadFlag(settings::kReadAlong);
    m_bKeep = storedsettings::ReadFlag(settings::kKeepRecordings);
    m_nTurnSeconds = storedsettings::ReadInt(settings::kTurnPagesAfter);
}

CListen::~CListen() {
    m_pHearing->owner = nullptr;
    m_session.SetListening({}, {});
    m_readAloud.SetReadAlongTurnedOn({});
}

void CListen::Toggle() {
    storedsettings::ToggleFlag(m_bOn, settings::kListen);
    if (m_bOn && m_readAloud.ReadAlong())
        m_readAloud.ToggleReadAlong();
    if (m_bOn) {
        m_nTurnSeconds = storedsettings::ReadInt(settings::kTurnPagesAfter);
        EnterPage();
    } else {
        StopTurning();
        CloseMicrophone();
    }
    if (m_turned)
        m_turned();
}

void CListen::Reload() {
    m_nTurnSeconds = storedsettings::ReadInt(settings::kTurnPagesAfter);
    const bool keep = storedsettings::ReadFlag(settings::kKeepRecordings);
    const bool on = storedsettings::ReadFlag(settings::kListen) &&
                    !storedsettings::ReadFlag(settings::kReadAlong);
    if (on != m_bOn) {
        m_bKeep = keep;
        Toggle();
    } else if (keep != m_bKeep) {
        m_bKeep = keep;
        m_strKeepAs = m_bKeep ? KeptRecordingPath() : CString();
        // The page's words are heard on from the highlight, its audio kept or not from now.
        if (m_bOn && m_nPage >= 0)
            ListenFrom(std::max(m_nHighlight, 0));
    }
}

void CListen::UpdateItem(CCmdUI* pCmdUI) const {
    const bool available = m_microphone.IsAvailable();
    pCmdUI->Enable(available);
    pCmdUI->SetCheck(available && m_bOn);
    if (!available)
        pCmdUI->SetStatusText(listening::kNoMicrophone);
}

void CListen::Showing() {
    const Book* book = m_host.ShownBook();
    const bool loaded = book && !book->m_bNoBook;
    const CString path = loaded ? book->m_strPath : CString();
    const int index = loaded ? m_host.ShownPageIndex() : -2;
    if (book != m_pBook || path != m_strBook || index != m_nPage) {
        LeavePage();
        if (book != m_pBook || path != m_strBook)
            m_noModelShown.clear();
        m_pBook = book;
        m_strBook = path;
        m_nPage = index;
        EnterPage();
        return;
    }
    // The reader moved the highlight: listening goes on from the word now highlighted.
    const CBookPage* page = m_host.ListenedPage();
    if (m_bOn && page && page->m_caption.m_nHighlight != m_nHighlight) {
        StopTurning();
        m_nHighlight = page->m_caption.m_nHighlight;
        ListenFrom(std::max(m_nHighlight, 0));
    }
}

void CListen::LeavePage() {
    StopTurning();
    if (!m_heard.empty() && m_pBook && m_pBook == m_host.ShownBook()) {
        if (const CBookPage* page = m_pBook->PageAt(m_nPage)) {
            // A word guessed too soon keeps its heard row and the highlight it gave, but once
            // the recognizer has taken it back it is missed too: the record claims no word
            // read that was not.
            const std::set<int> takenBack = Hearing::TakenBack(m_pHearing, m_firstSerial);
            const CStringArray& words = page->m_caption.m_words;
            for (int i = 0; i < words.GetSize(); ++i)
                if ((!m_heard.count(i) || takenBack.count(i)) &&
                    !listen::SpokenForm(words.GetAt(i).str()).empty())
                    m_session.Missed(m_nPage, i);
        }
    }
    m_heard.clear();
    m_nPage = -2;
    ++m_serial;
}

void CListen::EnterPage() {
    m_heard.clear();
    m_firstSerial = m_serial + 1;
    m_nHighlight = -1;
    m_strKeepAs = m_bKeep ? KeptRecordingPath() : CString();
    if (const CBookPage* page = m_host.ListenedPage())
        m_nHighlight = page->m_caption.m_nHighlight;
    if (!m_bOn || !ListenFrom(0))
        CloseMicrophone();
}

std::optional<CListen::HearingPage> CListen::HearingOf(const CBookPage& page, int from, bool tell) {
    Hearing::Page hearing;
    const CStringArray& words = page.m_caption.m_words;
    CString text;
    for (int i = 0; i < words.GetSize(); ++i) {
        std::string spoken = listen::SpokenForm(words.GetAt(i).str());
        if (spoken.empty())
            continue;
        hearing.last = i;
        if (!text.IsEmpty())
            text += " ";
        text += words.GetAt(i);
        if (i < from)
            continue;
        hearing.spoken.push_back(std::move(spoken));
        hearing.positions.push_back(i);
    }
    if (hearing.spoken.empty())
        return std::nullopt;
    // A page in Latin letters (or none in particular) is taken as English.
    CString language = platform::ScriptLanguage(text);
    if (language.IsEmpty())
        language = "en";
    const std::optional<listen::ModelFiles> model =
        listen::FindModel(language.str(), listen::ModelFolders());
    if (!model) {
        if (tell && m_noModelShown.insert(language).second) {
            CString note;
            note.Format(listening::kNoModelFormat, platform::LanguageName(language).GetString());
            m_host.ShowNote(note);
        }
        return std::nullopt;
    }
    hearing.language = language.str();
    hearing.model = *model;
    return hearing;
}

bool CListen::ListenFrom(int from) {
    const CBookPage* page = m_host.ListenedPage();
    if (!page) {
        // On the title page the first page's model is made ready, not to keep its words waiting.
        const Book* book = m_host.ShownBook();
        const CBookPage* first = book && !book->m_bNoBook ? book->PageAt(0) : nullptr;
        if (m_bOn && first)
            if (std::optional<Hearing::Page> next = HearingOf(*first, 0, false))
                Hearing::Prepare(m_pHearing, next->model);
        return false;
    }
    std::optional<Hearing::Page> hearing = HearingOf(*page, from, true);
    if (!hearing)
        return false;
    hearing->serial = ++m_serial;
    hearing->keepAs = m_strKeepAs.str();
    m_nLastWord = hearing->last;
    {
        std::lock_guard lock(m_pHearing->mutex);
        m_pHearing->pending = std::move(*hearing);
    }
    m_microphone.Open();
    return true;
}

// dededu-recordings/READER-YYYYMMDD-HHMMSS-pN.flac beside the record, in the working directory
// of the moment; the reader's name with what no file name may hold put as "_".
CString CListen::KeptRecordingPath() const {
    std::string reader = m_session.UserName().str();
    for (char& c : reader)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    if (reader.empty() || reader[0] == '.')
        reader.insert(0, "_");
    const CString time = COleDateTime::GetCurrentTime().Format("%Y%m%d-%H%M%S");
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error) / kRecordingsFolder;
    return CString((folder / (reader + "-" + time.str() + "-p" +
                              std::to_string(m_host.ShownPageIndex() + 1) + ".flac"))
                       .string());
}

void CListen::CloseMicrophone() {
    {
        std::lock_guard lock(m_pHearing->mutex);
        m_pHearing->pending.reset();
    }
    m_microphone.Close();
}

void CListen::OnMicrophone(CMicrophone::Event event) {
    // A microphone found or lost changes what listening holds back, as turning it does.
    if (m_microphone.IsAvailable() != m_bMicrophoneTold) {
        m_bMicrophoneTold = m_microphone.IsAvailable();
        if (m_turned)
            m_turned();
    }
    switch (event) {
    case CMicrophone::Event::Opened:
        m_host.ShowNote(listening::kListening);
        m_strTell = listening::kListening;
        m_window.SetTimer(kTellTimer, kTellMilliseconds);
        break;
    case CMicrophone::Event::Closed:
        m_host.ShowNote(CString());
        m_strTell = listening::kStopped;
        m_window.SetTimer(kTellTimer, kTellMilliseconds);
        break;
    case CMicrophone::Event::Failed:
        // The reader reads on as always; the item shows why it is greyed.
        m_host.ShowNote(listening::kNoMicrophone);
        break;
    }
}

void CListen::OnHeard(const Heard& heard) {
    if (heard.serial != m_serial || !m_bOn)
        return;
    CBookPage* page = m_host.ListenedPage();
    if (!page)
        return;
    bool last = false;
    for (const int word : heard.words) {
        if (word < 0 || word >= page->m_caption.m_words.GetSize())
            continue;
        page->m_caption.m_nHighlight = word;
        m_nHighlight = word;
        m_heard.insert(word);
        m_session.Heard(m_nPage);
        last = word == m_nLastWord;
    }
    m_host.Redraw();
    StopTurning();
    if (last && m_nTurnSeconds > 0 && BeforeLastPage())
        m_window.SetTimer(kTurnTimer, static_cast<UINT>(m_nTurnSeconds) * kMillisecondsPerSecond);
}

void CListen::StopTurning() {
    m_window.KillTimer(kTurnTimer);
}

bool CListen::BeforeLastPage() const {
    const Book* book = m_host.ShownBook();
    return book && m_host.ShownPageIndex() < book->m_nPages - 1;
}

void CListen::OnTimer(UINT id) {
    if (id == kTellTimer) {
        m_window.KillTimer(kTellTimer);
        m_window.PresentToScreenReader(m_strTell, "");
        return;
    }
    if (id != kTurnTimer)
        return;
    StopTurning();
    // Pages turn by themselves up to the last one, never round to the first.
    if (m_bOn && BeforeLastPage())
        m_host.TurnPage();
}
