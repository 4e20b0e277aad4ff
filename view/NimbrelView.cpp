/*
 * Shows a book one page at a time and turns keys, mouse buttons and menu commands into moves of
 * the page or of the highlighted word. The helpers for layout, pictures, reading aloud, listening,
 * switches and the session share m_nPage, where -1 is the place before the first page and where a
 * newly loaded book starts. A page turn sets it, then Repaint draws at once, updates the
 * accessible text and tells the session, and PresentPage follows. Books are opened through
 * LoadBookWith, whichever command asked.
 */
#include "view/NimbrelView.h"

#include <algorithm>
#include <optional>

#include "book/BookText.h"
#include "platform/FrameWnd.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "res/ResourceIds.h"
#include "view/BookChoice.h"
#include "view/PreferencesDlg.h"
#include "view/RecordNarrationDlg.h"
#include "view/ViewDraw.h"

IMPLEMENT_DYNCREATE(CNimbrelView, CView)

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
    ON_COMMAND(ID_EDIT_PREFERENCES, OnEditPreferences)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
    ON_COMMAND(IDC_NEXT, OnNextPage)
    ON_COMMAND(IDC_PREV, OnPrevPage)
    ON_COMMAND(ID_VIEW_FIT_PICTURES, OnViewFitPictures)
    ON_COMMAND(ID_VIEW_READ_ALOUD, OnViewReadAloud)
    ON_COMMAND(ID_VIEW_READ_ALONG, OnViewReadAlong)
    ON_COMMAND(ID_VIEW_LISTEN, OnViewListen)
    ON_COMMAND(ID_VIEW_RECORD_NARRATION, OnViewRecordNarration)
    ON_COMMAND_EX_RANGE(ID_VIEW_LARGER_TEXT, ID_VIEW_NORMAL_TEXT, OnViewTextSize)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FIT_PICTURES, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(ID_VIEW_READ_ALOUD, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(ID_VIEW_READ_ALONG, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LISTEN, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RECORD_NARRATION, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LARGER_TEXT, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SMALLER_TEXT, OnUpdateItem)
    ON_UPDATE_COMMAND_UI(ID_VIEW_NORMAL_TEXT, OnUpdateItem)
END_MESSAGE_MAP()
// clang-format on

CNimbrelView::CNimbrelView()
    : m_nPage(-1), m_pictures([this](int index) {
          // The picture the page shows waiting for has come.
          if (index == m_nPage)
              InvalidateRect(nullptr, TRUE);
      }),
      m_readAloud(*this, *this), m_switches(*this, *this, m_readAloud),
      m_listen(*this, *this, m_session, m_readAloud) {
    // The switches' Read would be heard by the microphone.
    m_switches.SetListening([this] { return m_listen.Listening(); });
    // The other half of the link above: when listening turns, the switches are told, so that they
    // can ask Listening() again.
    m_listen.SetTurned([this] { m_switches.ChoicesChanged(); });
}

CNimbrelView::~CNimbrelView() {
    m_pNextButton.reset();
    m_pPrevButton.reset();
    m_session.End(m_nPage);
}

CNimbrelDoc* CNimbrelView::GetDocument() const {
    return static_cast<CNimbrelDoc*>(CView::GetDocument());
}

int CNimbrelView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_nPage = -1;
    AttachDocument();
    m_pNextButton.reset();
    m_pPrevButton.reset();
    return 0;
}

void CNimbrelView::AttachDocument() {
    // The book is a member of the document, so its address is taken only when there is a document;
    // otherwise the session gets null for both.
    m_session.Attach(GetDocument(), GetDocument() ? &GetDocument()->m_Book : nullptr);
    m_pictures.SetBook(CurrentBook());
}

void CNimbrelView::OnInitialUpdate() {
    // Again at every File New: a new pair of start entries, and the active time restarts.
    AttachDocument();
    m_layout.Load();
    m_session.Start(m_nPage);
    CView::OnInitialUpdate();
    // This method runs again at each File New, but the buttons are made only once.
    if (!m_pNextButton)
        CreatePageButtons(*this, m_pNextButton, m_pPrevButton);
    // The layout learns of switch access before it is rescaled; OnEditPreferences keeps the same
    // order.
    m_layout.SetSwitchAccess(m_switches.Load());
    m_layout.Rescale(*this, nullptr, nullptr);
    Speak();
    m_readAloud.Load();
}

void CNimbrelView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    CRect client;
    GetClientRect(&client);
    // A size message can come before OnInitialUpdate has made the buttons, or with an empty area;
    // there is nothing to lay out then.
    if (client.bottom <= 0 || client.right <= 0 || !m_pNextButton)
        return;
    Rescale();
}

void CNimbrelView::Rescale() {
    m_layout.Rescale(*this, m_pNextButton.get(), m_pPrevButton.get());
}

void CNimbrelView::SetFullScreen(BOOL fullScreen) {
    m_layout.SetFullScreen(fullScreen);
    Rescale();
    Repaint();
}

BOOL CNimbrelView::OnViewTextSize(UINT id) {
    // Layout and drawing are redone only when SetTextSize returns true. The command counts as
    // handled either way.
    if (m_layout.SetTextSize(m_layout.TextSizeAfter(id))) {
        Rescale();
        Repaint();
    }
    return TRUE;
}

void CNimbrelView::OnUpdateItem(CCmdUI* pCmdUI) {
    switch (pCmdUI->m_nID) {
    case ID_VIEW_FIT_PICTURES:
        pCmdUI->SetCheck(m_layout.FitPictures());
        break;
    case ID_VIEW_READ_ALOUD:
        m_readAloud.UpdateItem(pCmdUI, m_readAloud.ReadAloud());
        break;
    case ID_VIEW_READ_ALONG:
        m_readAloud.UpdateReadAlongItem(pCmdUI);
        break;
    case ID_VIEW_LISTEN:
        m_listen.UpdateItem(pCmdUI);
        break;
    case ID_VIEW_RECORD_NARRATION: {
        // Known only once a microphone has been tried.
        const Book* book = CurrentBook();
        const bool microphone = CMicrophone::AnyAvailable();
        pCmdUI->Enable(microphone && book && !book->m_bNoBook && book->m_nPages > 0);
        if (!microphone)
            pCmdUI->SetStatusText(recordnarration::kNoMicrophone);
        break;
    }
    case ID_VIEW_LARGER_TEXT:
    case ID_VIEW_SMALLER_TEXT:
    case ID_VIEW_NORMAL_TEXT:
        // Uses the same TextSizeAfter as the command does, so an item is greyed just when choosing
        // it would leave the size as it is.
        pCmdUI->Enable(m_layout.TextSizeAfter(pCmdUI->m_nID) != m_layout.TextSize());
        break;
    default:
        break;
    }
}

void CNimbrelView::OnDraw(CDC* pDC) {
    Book* book = CurrentBook();
    if (!book)
        return;
    CRect client;
    GetClientRect(&client);
    const PageMetrics& metrics = m_layout.Metrics();
    const PageFit fit = m_layout.ScreenFit(client);
    // Null stands for pictures at their own size.
    const PageFit* fitted = m_layout.FitPictures() ? &fit : nullptr;
    // Has to come before DrawView, which takes the size returned here for a picture still being
    // waited for. When that picture arrives, the callback given in the constructor has the page
    // drawn again.
    const std::optional<CSize> waiting =
        m_pictures.BeforeDrawing(pDC, m_nPage, metrics.large, fitted, metrics.scale);
    DrawView(pDC, client, *book, m_nPage, metrics.small, metrics.large, fitted, metrics.scale,
             m_switches.Marked(), waiting);
    NotePicture(CurrentPage());
    m_pictures.AfterDrawing(pDC, m_nPage, metrics.large, fitted, metrics.scale);
}

CBookPage* CNimbrelView::CurrentPage() const {
    return PageOfBook(CurrentBook(), m_nPage);
}

void CNimbrelView::Repaint() {
    // UpdateWindow paints now instead of when the queue runs dry, so the page is on the screen
    // before its text is announced and the session is told.
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
    Speak();
    m_session.Showing(m_nPage);
}

void CNimbrelView::Speak() {
    const ShownText shown = AccessibleText(CurrentBook(), m_nPage);
    SetAccessibleText(shown.name, shown.description);
}

void CNimbrelView::FollowVoice(const std::vector<int>& words) {
    CBookPage* page = CurrentPage();
    if (!page)
        return;
    CPageCaption& caption = page->m_caption;
    // Several words may come in one call. Each one inside the caption is reported to the session
    // and the last of them keeps the highlight; the others are skipped. In a caption of five
    // words, 1, 2, 7 reports two and leaves the highlight on 2.
    for (const int word : words) {
        if (word < 0 || word >= caption.m_words.GetSize())
            continue;
        caption.m_nHighlight = word;
        m_session.Spoken(m_nPage);
    }
    // Drawn, not announced: the voice already says the word.
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
}

void CNimbrelView::NotePicture(const CBookPage* page) {
    const CString note = page ? PictureNote(*page) : CString();
    // OnDraw calls this at each paint, so the frame's message is set only when the note changes. A
    // page with no note, or no page, sends an empty text once and so clears the old one.
    if (note == m_strPictureNote)
        return;
    m_strPictureNote = note;
    ShowNote(note);
}

void CNimbrelView::ShowNote(const CString& note) {
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(note);
}

void CNimbrelView::OnTimer(UINT id) {
    // Each helper is given every timer id, so each has to pass over ids that are not its own.
    m_readAloud.OnTimer(id);
    m_switches.OnTimer(id);
    m_listen.OnTimer(id);
}

void CNimbrelView::OnViewReadAloud() {
    m_readAloud.ToggleReadAloud();
}

void CNimbrelView::OnViewReadAlong() {
    m_readAloud.ToggleReadAlong();
}

// The open book's narration, page by page, from the page shown; Read Along plays what was kept.
void CNimbrelView::OnViewRecordNarration() {
    const Book* book = CurrentBook();
    if (!book || book->m_bNoBook || book->m_nPages <= 0)
        return;
    // Stopped before the dialog opens, or the voice could go on speaking during a recording.
    m_readAloud.StopReading();
    CRecordNarrationDlg dialog(*book, m_nPage);
    dialog.DoModal();
    if (dialog.Kept())
        m_readAloud.NarrationChanged();
    SetFocus();
}

void CNimbrelView::OnNextPage() {
    // After the last page this goes round to 0, not to -1. A book of three pages runs -1, 0, 1, 2,
    // 0.
    if (Book* book = CurrentBook())
        m_nPage = m_nPage < book->m_nPages - 1 ? m_nPage + 1 : 0;
    Repaint();
    PresentPage();
    SetFocus();
}

void CNimbrelView::ShowPage(int index) {
    const Book* book = CurrentBook();
    if (!book || book->m_bNoBook)
        return;
    // The index is not checked, so the caller must keep it in range; the Home and End keys pass -1
    // and the last page.
    m_nPage = index;
    Repaint();
    PresentPage();
}

void CNimbrelView::OnPrevPage() {
    // Going back stops at page 0 instead of going round, and from -1 it leads to 0 as well.
    if (CurrentBook())
        m_nPage = m_nPage <= 0 ? 0 : m_nPage - 1;
    Repaint();
    PresentPage();
}

void CNimbrelView::OnViewFitPictures() {
    m_layout.ToggleFitPictures();
    Repaint();
}

void CNimbrelView::MoveHighlight(void (CPageCaption::*move)()) {
    // The new highlight is drawn before PresentWord is called for it. With no page there is no
    // word to move to, and Read Along, if on, has its reading stopped instead.
    if (CBookPage* page = CurrentPage()) {
        (page->m_caption.*move)();
        Repaint();
        m_readAloud.PresentWord();
    } else if (m_readAloud.ReadAlong()) {
        m_readAloud.StopReading();
    }
}

void CNimbrelView::OnLButtonDown(UINT flags, CPoint point) {
    MoveHighlight(&CPageCaption::NextWord);
    CView::OnLButtonDown(flags, point);
}

void CNimbrelView::OnRButtonDown(UINT flags, CPoint point) {
    MoveHighlight(&CPageCaption::PrevWord);
    CView::OnRButtonDown(flags, point);
}

void CNimbrelView::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    // The switches see each key first, and one they take neither turns a page nor reaches the base
    // class.
    if (m_switches.OnKey(key, flags))
        return;
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        // Sent as a mouse message so that keys and buttons share one handler: this one goes back a
        // word, and Space goes forward.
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
    case VK_HOME:
        ShowPage(-1);
        break;
    case VK_END:
        // With no pages, the last index would work out as -1, which is where Home goes.
        if (const Book* book = CurrentBook(); book && book->m_nPages > 0)
            ShowPage(book->m_nPages - 1);
        break;
    default:
        break;
    }
    CView::OnKeyDown(key, repeatCount, flags);
}

void CNimbrelView::OnClose() {
    // A close request addressed to the view itself is ignored.
}

int CNimbrelView::LoadBookWith(const std::function<int()>& load) {
    // Must come before the load, which may replace the book these pictures belong to.
    m_pictures.Cancel();
    const bool loaded = m_session.Open(m_nPage, [this, &load] {
        const int result = load();
        // Set inside the callback, so the page is already -1 when Open carries on after the load.
        // A result of 0 leaves the reader on the page shown before.
        if (result)
            m_nPage = -1;
        return result;
    });
    // Reading is told of the new book before its first page is drawn and presented. After a failed
    // load the old page is only repainted.
    if (loaded)
        m_readAloud.NewBook();
    Repaint();
    if (loaded)
        PresentPage();
    return loaded ? 1 : 0;
}

void CNimbrelView::OnFileOpen() {
    LoadBookWith([this] { return GetDocument()->OnFileOpen(); });
}

// The dialog starts from the open book, if any; the book saved opens as after File Open's
// dialog.
void CNimbrelView::OnFileMakeBook() {
    CRect client;
    GetClientRect(&client);
    const MadeBook made =
        MakeBookFrom(m_session.LoadedBook(), m_session.UserName(), client, m_layout.FitPictures());
    // Done before the book is opened, so that its first drawing is already fitted. It does not
    // depend on a book having been saved.
    if (made.turnFitOn && !m_layout.FitPictures())
        OnViewFitPictures();
    // A book is narrated once it is saved, as the reader then reads it.
    if (!made.saved.IsEmpty() && OpenBook(made.saved) && made.recordNarration)
        OnViewRecordNarration();
}

int CNimbrelView::OpenBook(const CString& path) {
    return LoadBookWith([this, &path] { return m_session.LoadChosen(path); });
}

void CNimbrelView::OnFileBookshelf() {
    // Lasts to the end of the method, so the view's switches stay paused while the shelf is up and
    // while the chosen book opens.
    const CSwitchAccess::Paused paused(m_switches);
    // The book being left is closed only once another is chosen.
    const CString chosen = ChooseOnShelf(m_session.RecentBooks(),
                                         m_readAloud.ReadAloud() ? &m_readAloud.Speech() : nullptr,
                                         m_switches.Settings());
    if (!chosen.IsEmpty())
        OpenBook(chosen);
}

// What OK stored shows at once: the frame's full screen and lock, the page's layout, the voice.
void CNimbrelView::OnEditPreferences() {
    CPreferencesDlg dialog(&m_readAloud.Speech());
    dialog.SetMicrophone(m_listen.MicrophoneAvailable());
    if (dialog.DoModal() != IDOK)
        return;
    const PreferenceValues& chosen = dialog.Preferences().values;
    if (CFrameWnd* frame = GetParentFrame()) {
        // Full screen belongs to the frame, so it is changed by command, and only when the choice
        // differs from what is shown. The lock is sent only when this visit to the dialog turned
        // it on; turning it off sends nothing.
        if (chosen.fullScreen != m_layout.FullScreen())
            frame->SendMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN);
        if (chosen.lockForAChild && !dialog.Preferences().Loaded().lockForAChild)
            frame->SendMessage(WM_COMMAND, ID_VIEW_LOCK);
    }
    // Comes after the frame's commands and reads the stored settings again, so that Rescale and
    // Repaint work with the new ones.
    m_layout.Load();
    m_layout.SetSwitchAccess(m_switches.Load());
    Rescale();
    Repaint();
    // Listen first: Read Along turned on must not be heard by a microphone still open.
    m_listen.Reload();
    m_readAloud.Reload();
}

BOOL CNimbrelView::OnPreparePrinting(CPrintInfo* info) {
    // The print information must be filled in from the book before DoPreparePrinting, which puts
    // up the print dialog from it.
    CViewPrinting::Prepare(*info, CurrentBook());
    return DoPreparePrinting(info);
}
void CNimbrelView::OnBeginPrinting(CDC*, CPrintInfo* info) {
    // Hands over the layout, book and page for the whole job. OnPrint passes only the DC and the
    // print information, so it relies on this having run first.
    m_printing.Begin(*this, m_layout, CurrentBook(), m_nPage, *info);
}
void CNimbrelView::OnPrint(CDC* pDC, CPrintInfo* info) {
    m_printing.Print(pDC, *info);
}
void CNimbrelView::OnEndPrinting(CDC*, CPrintInfo*) {}
