/*
 * Shows one page of the document's book and keeps the voice, the screen reader, the reading record
 * and the picture memory in step with it. Most methods share m_pBook, which points into the
 * document, m_nPage, where -1 is the state before the first page, and m_scale. A page turn changes
 * m_nPage, then calls Repaint, then PresentPage; a click moves the caption's highlight, then calls
 * Repaint and PresentWord. Speech reports come back through OnSpeechReport, which moves the
 * highlight and starts the page-turn timer. Books are loaded through LoadBookWith, which closes
 * the old book's record and cancels read-ahead before the pages change.
 */
#include "view/NimbrelView.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>

#include "book/ChosenBook.h"
#include "platform/FrameWnd.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "reading/ReadingLog.h"
#include "res/ResourceIds.h"
#include "shelf/BookshelfDlg.h"
#include "view/BookDraft.h"
#include "view/FeedbackDlg.h"
#include "view/MakeBookDlg.h"
#include "view/ViewDraw.h"
#include "view/ViewSpeech.h"

IMPLEMENT_DYNCREATE(CNimbrelView, CView)

namespace {
// Unscaled width; PlaceButtons multiplies it by the page scale, while CreateButtons uses it as it
// stands.
constexpr int kButtonWidth = 50;
constexpr const char* kFitPicturesEntry = "Fit Pictures";
constexpr const char* kTextSizeEntry = "Text Size";
// The buttons' font when full screen enlarges them, before scaling; in the window they keep
// the window system's default.
constexpr int kButtonPointSize = 90;
constexpr const char* kButtonFace = "Arial";
// Until the first size change "Prev" stands this far left of the right edge.
constexpr int kPrevInitialOffset = 80;
// The timer that turns the page after reading along.
constexpr UINT kTurnTimer = 1;
constexpr UINT kMillisecondsPerSecond = 1000;

// A new dialog for every closing record, so that each starts with "No Comments".
int AskFeedback(CString& comment) {
    CFeedbackDlg dialog;
    const int result = dialog.DoModal();
    // On any other result the caller's comment keeps the value it came with.
    if (result == IDOK)
        comment = dialog.m_strComment;
    return result;
}

CString ReadUserName() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(readinglog::kUserSection, readinglog::kUserEntry, "")
               : CString();
}

// An entry of the settings section; `absent` when there is none.
int ReadSetting(const char* entry, int absent = 0) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kSettingsSection, entry, absent) : absent;
}

// Turns a View menu setting over and keeps it for the next start.
void ToggleSetting(BOOL& on, const char* entry) {
    // Without an application object the setting still changes, but lasts no longer than this view.
    on = !on;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSettingsSection, entry, on ? 1 : 0);
}
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CNimbrelView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_MAKE_BOOK, OnFileMakeBook)
    ON_COMMAND(ID_FILE_BOOKSHELF, OnFileBookshelf)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
    ON_COMMAND(IDC_NEXT, OnNextPage)
    ON_COMMAND(IDC_PREV, OnPrevPage)
    ON_COMMAND(ID_VIEW_FIT_PICTURES, OnViewFitPictures)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FIT_PICTURES, OnUpdateViewFitPictures)
    ON_COMMAND(ID_VIEW_READ_ALOUD, OnViewReadAloud)
    ON_UPDATE_COMMAND_UI(ID_VIEW_READ_ALOUD, OnUpdateViewReadAloud)
    ON_COMMAND(ID_VIEW_LARGER_TEXT, OnViewLargerText)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LARGER_TEXT, OnUpdateViewLargerText)
    ON_COMMAND(ID_VIEW_SMALLER_TEXT, OnViewSmallerText)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SMALLER_TEXT, OnUpdateViewSmallerText)
    ON_COMMAND(ID_VIEW_NORMAL_TEXT, OnViewNormalText)
    ON_UPDATE_COMMAND_UI(ID_VIEW_NORMAL_TEXT, OnUpdateViewNormalText)
    ON_COMMAND(ID_VIEW_READ_ALONG, OnViewReadAlong)
    ON_UPDATE_COMMAND_UI(ID_VIEW_READ_ALONG, OnUpdateViewReadAlong)
END_MESSAGE_MAP()
// clang-format on

CNimbrelView::CNimbrelView()
    : m_nPage(-1), m_pBook(nullptr), m_tmSmall{}, m_tmLarge{}, m_timeStart(), m_timeBookOpened(),
      m_bFitPictures(FALSE), m_pictureBudget(PictureBudgetBytes()),
      m_readAhead(m_pictureBudget, [this] { return BookPages(); }), m_bReadAloud(FALSE),
      m_bReadAlong(FALSE), m_nTurnSeconds(0), m_bFullScreen(FALSE), m_nTextSize(kNormalTextSize) {
    // The listener captures `this`, so reports must not arrive once the view is gone.
    m_speech.SetListener([this](const SpeechReport& report) { OnSpeechReport(report); });
}

// The close record comes before the exit group, which may ask for feedback, and the exit record
// comes last. The open book is read through m_pBook here, so the document must still exist.
CNimbrelView::~CNimbrelView() {
    m_pNextButton.reset();
    m_pPrevButton.reset();
    if (!LoadedBook().m_bNoBook)
        Record(readingrecord::Event::Close);
    readinglog::WriteExitGroup(LoadedBook(), m_timeStart, m_timeBookOpened, AskFeedback);
    Record(readingrecord::Event::Exit);
}

// Stands in an empty book when there is no document, so callers can test m_bNoBook without
// checking a pointer first.
const Book& CNimbrelView::LoadedBook() const {
    static const Book noBook;
    return m_pBook ? *m_pBook : noBook;
}

// The count is held between 0 and the pages really stored: m_nPages of 12 with 10 stored gives 10,
// and -1 gives none. The span points into the book's own storage, so it must not be kept across a
// load; m_readAhead fetches it anew through the lambda given in the constructor.
std::span<CBookPage> CNimbrelView::BookPages() const {
    if (!m_pBook || m_pBook->m_bNoBook)
        return {};
    std::span<CBookPage> pages(m_pBook->m_Pages);
    return pages.first(
        std::min(pages.size(), static_cast<std::size_t>(std::max(m_pBook->m_nPages, 0))));
}

// The leading :: picks the free function; without it this method would call itself.
void CNimbrelView::FormatElapsed(CString& text, COleDateTimeSpan span) {
    ::FormatElapsed(text, span);
}

// The cast is unchecked: the view must be paired with a CNimbrelDoc. The result can be null, which
// OnCreate and OnInitialUpdate test for.
CNimbrelDoc* CNimbrelView::GetDocument() const {
    return static_cast<CNimbrelDoc*>(CView::GetDocument());
}

BOOL CNimbrelView::DestroyWindow() {
    return CView::DestroyWindow();
}

BOOL CNimbrelView::PreCreateWindow(CREATESTRUCT& cs) {
    return CView::PreCreateWindow(cs);
}

// Returning -1 makes window creation fail. The buttons are left to OnInitialUpdate, so until then
// OnSize finds none and does nothing more than the base class.
int CNimbrelView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_nPage = -1;
    m_pBook = GetDocument() ? &GetDocument()->m_Book : nullptr;
    m_pNextButton.reset();
    m_pPrevButton.reset();
    return 0;
}

// The order matters: the text size is read before ViewScale uses it, m_scale is set before
// MeasureFonts reads it, and the book, user name and recording switch are in place before the
// Start event is recorded.
void CNimbrelView::OnInitialUpdate() {
    // Again at every File New: a new pair of start entries, and the active time restarts.
    m_readAhead.Cancel();
    m_pBook = GetDocument() ? &GetDocument()->m_Book : nullptr;
    m_strUserName = ReadUserName();
    m_bFitPictures = ReadSetting(kFitPicturesEntry) != 0;
    m_nTextSize = KnownTextSize(ReadSetting(kTextSizeEntry, kNormalTextSize));
    CRect client;
    GetClientRect(&client);
    m_scale = ViewScale(client, m_bFullScreen, m_nTextSize);
    // Recording needs exactly 1 and is off when the entry is absent, whereas the switches for
    // fitting and speech take any nonzero value as on.
    m_record.SetOn(ReadSetting(readingrecord::kSettingsEntry) == 1);
    readinglog::WriteStartGroup(m_strUserName, m_timeStart);
    Record(readingrecord::Event::Start);
    CView::OnInitialUpdate();
    // The buttons survive a File New; creating them again would replace the pair already placed.
    if (!m_pNextButton)
        CreateButtons();
    MeasureFonts();
    Speak();
    m_bReadAloud = ReadSetting(readaloud::kEntry) != 0;
    m_bReadAlong = ReadSetting(readaloud::kReadAlongEntry) != 0;
    m_nTurnSeconds = readaloud::TurnSecondsOf(ReadSetting(readaloud::kTurnEntry));
    if (Speaking())
        OpenSpeech();
}

// In a client area 640 wide, Next spans 590 to 640 and Prev 510 to 560. Their ids route clicks to
// OnNextPage and OnPrevPage through the message map.
void CNimbrelView::CreateButtons() {
    CRect client;
    GetClientRect(&client);
    m_pNextButton = std::make_unique<CButton>();
    m_pNextButton->Create("Next", WS_CHILD | WS_VISIBLE,
                          CRect(client.right - kButtonWidth, client.bottom - kPageButtonHeight,
                                client.right, client.bottom),
                          this, IDC_NEXT);
    m_pPrevButton = std::make_unique<CButton>();
    m_pPrevButton->Create("Prev", WS_CHILD | WS_VISIBLE,
                          CRect(client.right - kButtonWidth - kPrevInitialOffset,
                                client.bottom - kPageButtonHeight,
                                client.right - kPrevInitialOffset, client.bottom),
                          this, IDC_PREV);
    m_pNextButton->SetAccessibleText("Next", "Next page");
    m_pPrevButton->SetAccessibleText("Prev", "Previous page");
}

// Measures at m_scale.text, so m_scale must be up to date first. Without a device context the
// earlier metrics stay.
void CNimbrelView::MeasureFonts() {
    CDC* pDC = GetDC();
    if (!pDC)
        return;
    MeasureViewFonts(pDC, m_tmSmall, m_tmLarge, m_scale.text);
    ReleaseDC(pDC);
}

void CNimbrelView::MeasurePrintFonts(double textScale, TEXTMETRIC& small, TEXTMETRIC& large) {
    // Filled before anything else, so that the caller has metrics to draw with when the scales
    // agree or no device context can be had.
    small = m_tmSmall;
    large = m_tmLarge;
    if (textScale == m_scale.text)
        return;
    // A printed view pixel is a screen pixel, so the screen's metrics serve for paper.
    if (CDC* pDC = GetDC()) {
        MeasureViewFonts(pDC, small, large, textScale);
        ReleaseDC(pDC);
    }
}

void CNimbrelView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    CRect client;
    GetClientRect(&client);
    // A minimized window has an empty client area; the last scale and button places are kept until
    // it has a size again.
    if (client.bottom <= 0 || client.right <= 0 || !m_pNextButton)
        return;
    Rescale();
}

// Works out the scale from the window, the full-screen flag and the text size, then redoes just
// what depends on the part that changed. Callers set those values first, and repaint the page
// themselves where they need it.
void CNimbrelView::Rescale() {
    CRect client;
    GetClientRect(&client);
    const PageScale scale = ViewScale(client, m_bFullScreen, m_nTextSize);
    // Compared before m_scale is overwritten, since afterwards the old values are gone.
    const bool textChanged = scale.text != m_scale.text;
    const bool pageChanged = scale.page != m_scale.page;
    m_scale = scale;
    if (textChanged)
        MeasureFonts();
    if (!m_pNextButton)
        return;
    if (pageChanged) {
        // The old font goes before a new one is made, and the buttons must then be handed the new
        // font or null, as they would otherwise keep one that no longer exists. At scale 1.0 no
        // font is made, and null brings back the default. CreatePointFont counts in tenths of a
        // point, so 90 is 9 points before scaling.
        m_buttonFont.DeleteObject();
        if (m_scale.page != 1.0)
            m_buttonFont.CreatePointFont(ScaledLength(kButtonPointSize, m_scale.page), kButtonFace);
        CFont* font = m_buttonFont.Font() ? &m_buttonFont : nullptr;
        m_pNextButton->SetFont(font);
        m_pPrevButton->SetFont(font);
    }
    if (client.bottom > 0 && client.right > 0)
        PlaceButtons(client);
}

// Puts Next in the bottom right corner and Prev in the bottom left. At scale 1.0 in a client area
// 800 wide, Next starts at 750 and Prev at 0. Both buttons must exist; CreateButtons makes them
// together, so callers test one of them.
void CNimbrelView::PlaceButtons(const CRect& client) {
    const int width = ScaledLength(kButtonWidth, m_scale.page);
    const int height = ScaledLength(kPageButtonHeight, m_scale.page);
    m_pNextButton->MoveWindow(client.right - width, client.bottom - height, width, height, TRUE);
    m_pPrevButton->MoveWindow(0, client.bottom - height, width, height, TRUE);
}

void CNimbrelView::SetFullScreen(BOOL fullScreen) {
    m_bFullScreen = fullScreen;
    Rescale();
    Repaint();
}

void CNimbrelView::SetTextSize(int percent) {
    // At the largest or smallest size the next step is the same size, so the command ends here
    // without writing the setting or repainting.
    if (percent == m_nTextSize)
        return;
    m_nTextSize = percent;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSettingsSection, kTextSizeEntry, percent);
    Rescale();
    Repaint();
}

void CNimbrelView::OnViewLargerText() {
    SetTextSize(LargerTextSize(m_nTextSize));
}
void CNimbrelView::OnViewSmallerText() {
    SetTextSize(SmallerTextSize(m_nTextSize));
}
void CNimbrelView::OnViewNormalText() {
    SetTextSize(kNormalTextSize);
}

void CNimbrelView::OnUpdateViewLargerText(CCmdUI* pCmdUI) {
    // LargerTextSize gives back its argument when there is no larger step, which greys the item.
    pCmdUI->Enable(LargerTextSize(m_nTextSize) != m_nTextSize);
}

void CNimbrelView::OnUpdateViewSmallerText(CCmdUI* pCmdUI) {
    pCmdUI->Enable(SmallerTextSize(m_nTextSize) != m_nTextSize);
}

void CNimbrelView::OnUpdateViewNormalText(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nTextSize != kNormalTextSize);
}

// On screen, DrawView stands between two pairs of calls: the Showing calls tell read-ahead and the
// picture budget what is about to be drawn, and the Shown calls tell them what was. Printing draws
// the same page but leaves before touching either.
void CNimbrelView::OnDraw(CDC* pDC) {
    if (!m_pBook)
        return;
    CRect client;
    GetClientRect(&client);
    // A printed page fits the printable area; there are no buttons on paper.
    const bool printing = pDC->IsPrinting();
    const PageFit fit =
        printing ? PageFit{pDC->GetDeviceCaps(VERTRES)} : FitAbovePageButtons(client, m_scale.page);
    if (printing) {
        // Paper shows the text size, but not the screen's full-screen scale.
        const PageScale scale = ViewScale(client, false, m_nTextSize);
        TEXTMETRIC small = m_tmSmall, large = m_tmLarge;
        MeasurePrintFonts(scale.text, small, large);
        DrawView(pDC, client, *m_pBook, m_nPage, small, large, m_bFitPictures ? &fit : nullptr,
                 scale);
        return;
    }
    // Stays empty when pictures are not fitted, and goes in that form to the cost estimate and to
    // read-ahead.
    std::optional<PictureRoom> room;
    if (m_bFitPictures)
        room = PictureRoom{client.right - client.left, fit, m_tmLarge, m_scale.page};
    const std::span<CBookPage> pages = BookPages();
    CBookPage* page = CurrentPage();
    if (page) {
        // Comes before the budget's call, which is given the room read-ahead uses once it knows
        // the page.
        m_readAhead.Showing(m_nPage);
        // A picture already in memory costs nothing more; otherwise the cost is estimated from its
        // file before DrawView runs.
        const std::size_t cost =
            page->m_pBitmap ? 0
                            : PictureReadingCost(page->m_strImageFile, page->GetImageType(), room);
        m_pictureBudget.Showing(pages, *page, cost, m_readAhead.RoomInUse());
    }
    DrawView(pDC, client, *m_pBook, m_nPage, m_tmSmall, m_tmLarge, m_bFitPictures ? &fit : nullptr,
             m_scale);
    // With no pages there is no next page to point at, and indexing the empty span below would be
    // out of bounds.
    if (pages.empty())
        return;
    const int shown = page ? m_nPage : -1;
    if (page)
        m_pictureBudget.Shown(
            pages, *page,
            &pages[static_cast<std::size_t>(NextPageIndex(shown, static_cast<int>(pages.size())))]);
    // Called before the first page too, with -1, so that read-ahead hears of that state as well.
    m_readAhead.Shown(shown, room);
}

CBookPage* CNimbrelView::CurrentPage() const {
    return PageOfBook(m_pBook, m_nPage);
}

// UpdateWindow paints at once instead of waiting for the message queue, so the screen has changed
// before the accessible text and the record follow. Change m_nPage or the highlight before calling
// this.
void CNimbrelView::Repaint() {
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
    Speak();
    m_record.Showing(m_strUserName, readingrecord::ShownOf(&LoadedBook(), m_nPage));
}

void CNimbrelView::Record(readingrecord::Event event) {
    m_record.Write(event, m_strUserName, readingrecord::ShownOf(&LoadedBook(), m_nPage));
}

// Sets the window's accessible text and sends nothing to m_speech; PresentPage and PresentWord do
// the talking.
void CNimbrelView::Speak() {
    const ViewSpeech speech = AccessibleText(m_pBook, m_nPage);
    SetAccessibleText(speech.name, speech.description);
}

void CNimbrelView::OpenSpeech() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Voice and rate are read from the profile at each opening, so switching speech off and on
    // takes up what is stored by then.
    double rate = 0;
    readaloud::ParseRate(app->GetProfileString(readaloud::kSection, readaloud::kRateEntry, ""),
                         rate);
    m_speech.Open(app->GetProfileString(readaloud::kSection, readaloud::kVoiceEntry, ""), rate);
}

// Announces the page and starts its reading. Reading along uses marked words so the highlight can
// follow; plain reading aloud says the text unmarked. The pending turn is stopped first, or a
// timer from the page just left could turn this one early.
void CNimbrelView::PresentPage() {
    const ViewSpeech shown = AccessibleText(m_pBook, m_nPage);
    const CString text = readaloud::PageText(m_pBook, m_nPage);
    PresentToScreenReader(shown.name, text);
    StopTurning();
    // Set before the voice starts, because OnSpeechReport drops reports while it is false.
    m_bReadingPage = m_bReadAlong && !text.IsEmpty();
    const CBookPage* page = LoadedBook().m_bNoBook ? nullptr : LoadedBook().PageAt(m_nPage);
    if (m_bReadingPage && page)
        m_speech.SayMarked(page->m_caption.m_words);
    else if (Speaking() && !text.IsEmpty())
        m_speech.Say(text);
    else if (m_bReadAlong)
        VoiceEnded(); // a page without words waits its pause all the same
}

// A chosen word takes over from reading along: the pending turn is stopped and m_bReadingPage
// cleared, so late reports about the page neither move the highlight nor start a new turn.
void CNimbrelView::PresentWord() {
    const CString word = readaloud::HighlightedWord(m_pBook, m_nPage);
    PresentToScreenReader(word, "");
    StopTurning();
    m_bReadingPage = false;
    if (Speaking())
        m_speech.Say(word);
}

void CNimbrelView::StopTurning() {
    KillTimer(kTurnTimer);
}

void CNimbrelView::StopReading() {
    StopTurning();
    // Cleared before the voice is stopped, so that an End report from the stopping is not taken
    // for a page read to its end.
    m_bReadingPage = false;
    m_speech.Stop();
}

// Single words are spoken through the same m_speech, so the flag decides whether a report belongs
// to a page being read along. A missing voice counts as the end of the page too, which lets the
// pages go on turning.
void CNimbrelView::OnSpeechReport(const SpeechReport& report) {
    if (!m_bReadingPage)
        return;
    switch (report.kind) {
    case SpeechReport::Marks:
        FollowVoice(report.words);
        break;
    case SpeechReport::End:
        VoiceEnded();
        break;
    case SpeechReport::NoVoice:
        NoVoice(report.language);
        VoiceEnded();
        break;
    }
}

// Each valid word is highlighted and recorded in turn, but the page is painted once, after the
// last. For a caption of 5 words, marks 3, 4 and 5 record words 3 and 4, skip 5 as out of range
// and leave 4 highlighted.
void CNimbrelView::FollowVoice(const std::vector<int>& words) {
    CBookPage* page = CurrentPage();
    if (!page)
        return;
    CPageCaption& caption = page->m_caption;
    for (const int word : words) {
        if (word < 0 || word >= caption.m_words.GetSize())
            continue;
        caption.m_nHighlight = word;
        m_record.Spoken(m_strUserName, readingrecord::ShownOf(&LoadedBook(), m_nPage));
    }
    // Drawn, not announced: the voice already says the word.
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
}

void CNimbrelView::VoiceEnded() {
    m_bReadingPage = false;
    // Zero seconds means no turning by itself. In a book of 10 pages the timer starts on index 8
    // but not on 9; it also starts from -1, which leads on to the first page. A setting of 5
    // seconds becomes 5000 milliseconds.
    if (m_nTurnSeconds > 0 && m_pBook && m_nPage < m_pBook->m_nPages - 1)
        SetTimer(kTurnTimer, static_cast<UINT>(m_nTurnSeconds) * kMillisecondsPerSecond);
}

void CNimbrelView::NoVoice(const CString& language) {
    // The insertion fails for a language already told, so each is reported once per book;
    // LoadBookWith empties the set.
    if (!m_noVoiceShown.insert(language).second)
        return;
    CString message;
    message.Format(readaloud::kNoVoiceFormat, language.GetString());
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(message);
}

void CNimbrelView::OnTimer(UINT id) {
    if (id != kTurnTimer)
        return;
    // A window timer repeats until killed, so it is ended here to turn one page. The next one is
    // started when OnNextPage leads through PresentPage to VoiceEnded.
    StopTurning();
    // Pages turn by themselves up to the last one, never round to the first.
    if (m_bReadAlong && m_pBook && m_nPage < m_pBook->m_nPages - 1)
        OnNextPage();
}

void CNimbrelView::OnViewReadAloud() {
    ToggleSetting(m_bReadAloud, readaloud::kEntry);
    // Switching on says nothing until the next page or word. Switching off leaves the voice
    // running while reading along still needs it.
    if (m_bReadAloud)
        OpenSpeech();
    else if (!m_bReadAlong)
        m_speech.Stop();
}

// Switching on reads the current page from its start; switching off also ends the pending turn,
// which stopping the voice alone would not.
void CNimbrelView::OnViewReadAlong() {
    ToggleSetting(m_bReadAlong, readaloud::kReadAlongEntry);
    if (m_bReadAlong) {
        OpenSpeech();
        PresentPage();
        return;
    }
    StopReading();
}

void CNimbrelView::OnUpdateViewReadAlong(CCmdUI* pCmdUI) {
    UpdateSpeechItem(pCmdUI, m_bReadAlong);
}

void CNimbrelView::OnUpdateViewReadAloud(CCmdUI* pCmdUI) {
    UpdateSpeechItem(pCmdUI, m_bReadAloud);
}

// Without a speech engine the item is greyed and unchecked even when the setting is on; the stored
// setting is left alone.
void CNimbrelView::UpdateSpeechItem(CCmdUI* pCmdUI, BOOL on) const {
    const BOOL available = m_speech.IsAvailable();
    pCmdUI->Enable(available);
    pCmdUI->SetCheck(available && on);
    if (!available)
        pCmdUI->SetStatusText(readaloud::kNeedsEngine);
}

// Goes from -1 to the first page, and from the last page round to index 0; OnTimer checks for the
// last page itself to avoid that wrap.
void CNimbrelView::OnNextPage() {
    if (m_pBook) {
        if (m_nPage < m_pBook->m_nPages - 1)
            ++m_nPage;
        else
            m_nPage = 0;
    }
    Repaint();
    PresentPage();
    // Takes the keyboard focus back from a clicked Next button, so that the keys reach OnKeyDown.
    SetFocus();
}

// Stops at the first page instead of wrapping, and goes to it from -1 as well.
void CNimbrelView::OnPrevPage() {
    if (m_pBook) {
        if (m_nPage <= 0)
            m_nPage = 0;
        else
            --m_nPage;
    }
    Repaint();
    PresentPage();
}

// Repaints without calling PresentPage, so a page being read along is not started again.
void CNimbrelView::OnViewFitPictures() {
    ToggleSetting(m_bFitPictures, kFitPicturesEntry);
    Repaint();
}

void CNimbrelView::OnUpdateViewFitPictures(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bFitPictures);
}

// The highlight moves first, because Repaint draws it and PresentWord speaks whatever word it then
// finds highlighted. With no page shown, a click ends reading along.
void CNimbrelView::OnLButtonDown(UINT flags, CPoint point) {
    if (CBookPage* page = CurrentPage()) {
        page->m_caption.NextWord();
        Repaint();
        PresentWord();
    } else if (m_bReadAlong) {
        StopReading();
    }
    CView::OnLButtonDown(flags, point);
}

void CNimbrelView::OnRButtonDown(UINT flags, CPoint point) {
    if (CBookPage* page = CurrentPage()) {
        page->m_caption.PrevWord();
        Repaint();
        PresentWord();
    } else if (m_bReadAlong) {
        StopReading();
    }
    CView::OnRButtonDown(flags, point);
}

void CNimbrelView::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        // Sent as a mouse message, so that keys and clicks share one handler; the position is 0,0,
        // which the word handlers use for nothing but the base class call.
        SendMessage(WM_RBUTTONDOWN, 0, 0);
        break;
    case VK_SPACE:
        SendMessage(WM_LBUTTONDOWN, 0, 0);
        break;
    case VK_PRIOR:
    case VK_LEFT:
    case VK_UP:
        OnPrevPage();
        break;
    case VK_NEXT:
    case VK_RIGHT:
    case VK_DOWN:
        OnNextPage();
        break;
    default:
        break;
    }
    CView::OnKeyDown(key, repeatCount, flags);
}

void CNimbrelView::OnClose() {
    // A close request addressed to the view itself is ignored.
}

template <class Load> int CNimbrelView::LoadBookWith(Load load) {
    // The closing record of the open book, the load, then the book-opened entry. The record's
    // close row is written first, beside the log of the book being left.
    if (!LoadedBook().m_bNoBook)
        Record(readingrecord::Event::Close);
    // The pages are about to be rebuilt: nothing read ahead for them may reach the new ones.
    m_readAhead.Cancel();
    const int loaded =
        readinglog::OpenBookWithLog(LoadedBook(), m_timeBookOpened, AskFeedback, load);
    // Zero means nothing was loaded, so the page number stays. After a load, m_nPage is reset
    // before the Open event, which records the page along with the book.
    if (loaded) {
        m_nPage = -1;
        m_noVoiceShown.clear();
        NameDocumentAfterBook();
        Record(readingrecord::Event::Open);
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_pBook->m_strPath.GetString());
    }
    // Runs after a failed or cancelled load too; its drawing starts the cancelled read-ahead
    // again. PresentPage is kept for a real load, so a cancelled dialog does not start the reading
    // over.
    Repaint();
    if (loaded)
        PresentPage();
    return loaded;
}

void CNimbrelView::NameDocumentAfterBook() {
    // Print jobs are named after the document: the book's title, else its file's name.
    const Book& book = GetDocument()->m_Book;
    // With no title, a path ending in frog/frog.ubk gives the name frog.ubk.
    const CString name =
        book.m_strTitle.IsEmpty()
            ? CString(std::filesystem::path(book.m_strPath.str()).filename().string())
            : book.m_strTitle;
    GetDocument()->SetTitle(name.GetString());
}

void CNimbrelView::OnFileOpen() {
    LoadBookWith([this] { return GetDocument()->OnFileOpen(); });
}

// The dialog starts from the open book, if any; the book saved opens as after File Open's
// dialog. The reader behind it stays as it is until the dialog has ended.
void CNimbrelView::OnFileMakeBook() {
    const Book& book = LoadedBook();
    CBookDraft draft =
        book.m_bNoBook ? CBookDraft::Blank(m_strUserName.str()) : CBookDraft::FromBook(book);
    CRect client;
    GetClientRect(&client);
    CMakeBookDlg dialog(std::move(draft), client, m_bFitPictures != 0,
                        book.m_bNoBook ? CString() : book.m_strPath);
    const int result = dialog.DoModal();
    // Done even when the dialog was cancelled, and before the saved book opens, so that its first
    // drawing is fitted. OnViewFitPictures is a toggle, so without the second test it would switch
    // fitting off when it is already on.
    if (dialog.m_bTurnFitOn && !m_bFitPictures)
        OnViewFitPictures();
    if (result == IDOK && !dialog.m_strSaved.IsEmpty())
        OpenBook(dialog.m_strSaved);
}

int CNimbrelView::OpenBook(const CString& path) {
    return LoadBookWith([this, &path] {
        // As after a confirmed open dialog: a full path, and the book's folder as the working
        // directory, where its pictures are found.
        namespace fs = std::filesystem;
        std::error_code error;
        // Made absolute before the working directory changes, because a relative path is resolved
        // against it. From /home/a, books/../frog/f.ubk becomes /home/a/frog/f.ubk, and
        // /home/a/frog becomes the working directory.
        fs::path full = fs::absolute(fs::path(path.str()), error).lexically_normal();
        if (full.has_parent_path())
            fs::current_path(full.parent_path(), error);
        return m_pBook ? LoadChosenBook(*m_pBook, CString(full.string())) : 0;
    });
}

void CNimbrelView::OnFileBookshelf() {
    std::vector<CString> recent;
    if (CWinApp* app = AfxGetApp())
        for (int i = 0; i < app->RecentFiles().GetCount(); ++i)
            recent.push_back(app->RecentFiles()[i]);
    // The shelf gets the view's own speech object when reading aloud is on and null otherwise;
    // reading along alone does not pass it.
    CBookshelfDlg shelf(std::move(recent), m_bReadAloud ? &m_speech : nullptr);
    // The book being left is closed only once another is chosen.
    if (shelf.DoModal() == IDOK && !shelf.m_strChosen.IsEmpty())
        OpenBook(shelf.m_strChosen);
}

// No page range is set here, and OnDraw prints m_nPage, so the job holds the page on screen.
BOOL CNimbrelView::OnPreparePrinting(CPrintInfo* info) {
    return DoPreparePrinting(info);
}
// Nothing to prepare or release for a job: OnDraw measures the fonts for paper each time it
// prints.
void CNimbrelView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CNimbrelView::OnEndPrinting(CDC*, CPrintInfo*) {}
