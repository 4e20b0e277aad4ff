#include "view/NimbrelView.h"

#include <filesystem>

#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "res/ResourceIds.h"
#include "shelf/BookshelfDlg.h"
#include "view/FeedbackDlg.h"
#include "reading/ReadingLog.h"
#include "view/ViewDraw.h"
#include "view/ViewSpeech.h"

IMPLEMENT_DYNCREATE(CNimbrelView, CView)

namespace {
constexpr int kButtonWidth = 50;
constexpr const char* kFitPicturesEntry = "Fit Pictures";
// Until the first size change "Prev" stands this far left of the right edge.
constexpr int kPrevInitialOffset = 80;

// A new dialog for every closing record, so that each starts with "No Comments".
int AskFeedback(CString& comment) {
    CFeedbackDlg dialog;
    const int result = dialog.DoModal();
    if (result == IDOK)
        comment = dialog.m_strComment;
    return result;
}

CString ReadUserName() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(readinglog::kUserSection, readinglog::kUserEntry, "")
               : CString();
}

// An entry of the settings section; 0 when absent.
int ReadSetting(const char* entry) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kSettingsSection, entry, 0) : 0;
}

// Turns a View menu setting over and keeps it for the next start.
void ToggleSetting(BOOL& on, const char* entry) {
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
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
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
END_MESSAGE_MAP()
// clang-format on

CNimbrelView::CNimbrelView()
    : m_nPage(-1), m_pBook(nullptr), m_tmSmall{}, m_tmLarge{}, m_timeStart(),
      m_timeBookOpened(), m_bFitPictures(FALSE), m_pictureBudget(PictureBudgetBytes()),
      m_bReadAloud(FALSE) {}

CNimbrelView::~CNimbrelView() {
    m_pNextButton.reset();
    m_pPrevButton.reset();
    if (!LoadedBook().m_bNoBook)
        Record(readingrecord::Event::Close);
    readinglog::WriteExitGroup(LoadedBook(), m_timeStart, m_timeBookOpened, AskFeedback);
    Record(readingrecord::Event::Exit);
}

const Book& CNimbrelView::LoadedBook() const {
    static const Book noBook;
    CNimbrelDoc* document = GetDocument();
    return document ? document->m_Book : noBook;
}

void CNimbrelView::FormatElapsed(CString& text, COleDateTimeSpan span) {
    ::FormatElapsed(text, span);
}

CNimbrelDoc* CNimbrelView::GetDocument() const {
    return static_cast<CNimbrelDoc*>(CView::GetDocument());
}

BOOL CNimbrelView::DestroyWindow() {
    return CView::DestroyWindow();
}

BOOL CNimbrelView::PreCreateWindow(CREATESTRUCT& cs) {
    return CView::PreCreateWindow(cs);
}

int CNimbrelView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_nPage = -1;
    m_pBook = nullptr;
    m_pNextButton.reset();
    m_pPrevButton.reset();
    return 0;
}

void CNimbrelView::OnInitialUpdate() {
    // Again at every File New: a new pair of start entries, and the active time restarts.
    m_strUserName = ReadUserName();
    m_bFitPictures = ReadSetting(kFitPicturesEntry) != 0;
    m_record.SetOn(ReadSetting(readingrecord::kSettingsEntry) == 1);
    readinglog::WriteStartGroup(m_strUserName, m_timeStart);
    Record(readingrecord::Event::Start);
    CView::OnInitialUpdate();
    if (!m_pNextButton)
        CreateButtons();
    MeasureFonts();
    Speak();
    m_bReadAloud = ReadSetting(readaloud::kEntry) != 0;
    if (m_bReadAloud)
        OpenSpeech();
}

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

void CNimbrelView::MeasureFonts() {
    CDC* pDC = GetDC();
    if (!pDC)
        return;
    MeasureViewFonts(pDC, m_tmSmall, m_tmLarge);
    ReleaseDC(pDC);
}

void CNimbrelView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    CRect client;
    GetClientRect(&client);
    if (client.bottom <= 0 || client.right <= 0 || !m_pNextButton)
        return;
    m_pNextButton->MoveWindow(client.right - kButtonWidth, client.bottom - kPageButtonHeight,
                              kButtonWidth, kPageButtonHeight, TRUE);
    m_pPrevButton->MoveWindow(0, client.bottom - kPageButtonHeight, kButtonWidth, kPageButtonHeight,
                              TRUE);
}

void CNimbrelView::OnDraw(CDC* pDC) {
    m_pBook = GetDocument() ? &GetDocument()->m_Book : nullptr;
    if (!m_pBook)
        return;
    CRect client;
    GetClientRect(&client);
    // A printed page fits the printable area; there are no buttons on paper.
    const bool printing = pDC->IsPrinting();
    const PageFit fit =
        printing ? PageFit{pDC->GetDeviceCaps(VERTRES)} : FitAbovePageButtons(client);
    CBookPage* page = printing ? nullptr : CurrentPage();
    if (page)
        m_pictureBudget.Showing(m_pBook->m_Pages, *page);
    DrawView(pDC, client, *m_pBook, m_nPage, m_tmSmall, m_tmLarge, m_bFitPictures ? &fit : nullptr);
    if (page)
        m_pictureBudget.Shown(m_pBook->m_Pages, *page);
}

CBookPage* CNimbrelView::CurrentPage() const {
    return PageOfBook(m_pBook, m_nPage);
}

void CNimbrelView::Repaint() {
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
    Speak();
    m_record.Showing(m_strUserName, readingrecord::ShownOf(&LoadedBook(), m_nPage));
}

void CNimbrelView::Record(readingrecord::Event event) {
    m_record.Write(event, m_strUserName, readingrecord::ShownOf(&LoadedBook(), m_nPage));
}

const Book* CNimbrelView::DocumentBook() const {
    return GetDocument() ? &GetDocument()->m_Book : nullptr;
}

void CNimbrelView::Speak() {
    const ViewSpeech speech = AccessibleText(DocumentBook(), m_nPage);
    SetAccessibleText(speech.name, speech.description);
}

void CNimbrelView::OpenSpeech() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    double rate = 0;
    readaloud::ParseRate(app->GetProfileString(readaloud::kSection, readaloud::kRateEntry, ""),
                         rate);
    m_speech.Open(app->GetProfileString(readaloud::kSection, readaloud::kVoiceEntry, ""), rate);
}

void CNimbrelView::PresentPage() {
    const ViewSpeech shown = AccessibleText(DocumentBook(), m_nPage);
    const CString text = readaloud::PageText(DocumentBook(), m_nPage);
    PresentToScreenReader(shown.name, text);
    if (m_bReadAloud && !text.IsEmpty())
        m_speech.Say(text);
}

void CNimbrelView::PresentWord() {
    const CString word = readaloud::HighlightedWord(DocumentBook(), m_nPage);
    PresentToScreenReader(word, "");
    if (m_bReadAloud)
        m_speech.Say(word);
}

void CNimbrelView::OnViewReadAloud() {
    ToggleSetting(m_bReadAloud, readaloud::kEntry);
    if (m_bReadAloud)
        OpenSpeech();
    else
        m_speech.Stop();
}

void CNimbrelView::OnUpdateViewReadAloud(CCmdUI* pCmdUI) {
    const BOOL available = m_speech.IsAvailable();
    pCmdUI->Enable(available);
    pCmdUI->SetCheck(available && m_bReadAloud);
    if (!available)
        pCmdUI->SetStatusText(readaloud::kNeedsEngine);
}

void CNimbrelView::OnNextPage() {
    if (m_pBook) {
        if (m_nPage < m_pBook->m_nPages - 1)
            ++m_nPage;
        else
            m_nPage = 0;
    }
    Repaint();
    PresentPage();
    SetFocus();
}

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

void CNimbrelView::OnViewFitPictures() {
    ToggleSetting(m_bFitPictures, kFitPicturesEntry);
    Repaint();
}

void CNimbrelView::OnUpdateViewFitPictures(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bFitPictures);
}

void CNimbrelView::OnLButtonDown(UINT flags, CPoint point) {
    if (CBookPage* page = CurrentPage()) {
        page->m_caption.NextWord();
        Repaint();
        PresentWord();
    }
    CView::OnLButtonDown(flags, point);
}

void CNimbrelView::OnRButtonDown(UINT flags, CPoint point) {
    if (CBookPage* page = CurrentPage()) {
        page->m_caption.PrevWord();
        Repaint();
        PresentWord();
    }
    CView::OnRButtonDown(flags, point);
}

void CNimbrelView::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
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

template <class Load>
int CNimbrelView::LoadBookWith(Load load) {
    // The closing record of the open book, the load, then the book-opened entry. The record's
    // close row is written first, beside the log of the book being left.
    if (!LoadedBook().m_bNoBook)
        Record(readingrecord::Event::Close);
    const int loaded =
        readinglog::OpenBookWithLog(LoadedBook(), m_timeBookOpened, AskFeedback, load);
    if (loaded) {
        m_nPage = -1;
        Record(readingrecord::Event::Open);
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(GetDocument()->m_Book.m_strPath.GetString());
    }
    Repaint();
    if (loaded)
        PresentPage();
    return loaded;
}

void CNimbrelView::OnFileOpen() {
    LoadBookWith([this] { return GetDocument()->OnFileOpen(); });
}

int CNimbrelView::OpenBook(const CString& path) {
    return LoadBookWith([this, &path] {
        // As after a confirmed open dialog: a full path, and the book's folder as the working
        // directory, where its pictures are found.
        namespace fs = std::filesystem;
        std::error_code error;
        fs::path full = fs::absolute(fs::path(path.str()), error).lexically_normal();
        if (full.has_parent_path())
            fs::current_path(full.parent_path(), error);
        return GetDocument()->m_Book.Load(CString(full.string()));
    });
}

void CNimbrelView::OnFileBookshelf() {
    std::vector<CString> recent;
    if (CWinApp* app = AfxGetApp())
        for (int i = 0; i < app->RecentFiles().GetCount(); ++i)
            recent.push_back(app->RecentFiles()[i]);
    CBookshelfDlg shelf(std::move(recent), m_bReadAloud ? &m_speech : nullptr);
    // The book being left is closed only once another is chosen.
    if (shelf.DoModal() == IDOK && !shelf.m_strChosen.IsEmpty())
        OpenBook(shelf.m_strChosen);
}

BOOL CNimbrelView::OnPreparePrinting(CPrintInfo* info) {
    return DoPreparePrinting(info);
}
void CNimbrelView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CNimbrelView::OnEndPrinting(CDC*, CPrintInfo*) {}
