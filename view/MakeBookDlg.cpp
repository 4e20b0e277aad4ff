/*
 * Runs the dialog in which a book is put together from pictures and captions, and draws the small
 * preview of the selected page. The working copy is m_draft, whose pages match the list's rows by
 * index: a change to the pages goes to the draft, then FillPages rebuilds the rows and the
 * preview. Captions are typed into the list, so CollectCaptions must bring them into the draft
 * before pages move or rows are rebuilt. OK checks the draft, asks for a path and closes the
 * dialog only once the book is written. Cancel compares the draft with the copy kept from the
 * start.
 */
#include "view/MakeBookDlg.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "imagekit/ImageKit.h"
#include "page/PageDrawing.h"
#include "page/PageFit.h"
#include "platform/FileDialog.h"
#include "platform/Modal.h"
#include "res/ResourceIds.h"
#include "view/ViewDraw.h"

namespace {

namespace fs = std::filesystem;

constexpr int kThumbnailWidth = 48;
constexpr int kThumbnailHeight = 36;
constexpr int kPictureColumnWidth = 150;
constexpr int kCaptionColumnWidth = 200;
constexpr int kPictureColumn = 0;
constexpr int kCaptionColumn = 1;
constexpr const char* kCaptionTip =
    "Type the caption's words with blanks between them; a \":\" stays with its word. A caption "
    "may be empty.";
constexpr const char* kPictureFilter =
    "Pictures (*.bmp;*.gif;*.jpg;*.jpeg;*.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|All files "
    "(*.*)|*.*||";
constexpr const char* kBookFilter = "Book Files (*.ubk)|*.ubk|All Files (*.*)|*.*||";
constexpr const char* kBookExtension = "ubk";
constexpr const char* kShelfFolder = "Books";
constexpr const char* kFitOffer =
    "This picture is larger than the page. Show pictures fitted to the window?";
constexpr const char* kDiscardQuestion = "Discard this book?";
constexpr const char* kBadDate = "The date must be a day written as D/M/YYYY, such as 14/11/2001.";
constexpr const char* kNoPages = "Add at least one picture before saving the book.";

// The picture at `file` as a screen bitmap, read as `type`; null when it can't be read.
std::unique_ptr<CBitmap> ReadBitmap(const std::string& file, int type) {
    if (type == IMAGETYPE_NONE)
        return nullptr;
    CImageDededu image;
    if (!image.LoadFile(CString(file), type))
        return nullptr;
    // The caller owns the bitmap from here on; the image it was made from ends with this function.
    return std::unique_ptr<CBitmap>(image.CreateBitmap());
}

std::string FileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Pictures refused at Add Pictures, in one message.
std::string RefusedText(const std::vector<bookwriter::Refusal>& refused) {
    std::string text =
        refused.size() == 1 ? "This picture can't be used:\n" : "These pictures can't be used:\n";
    for (const bookwriter::Refusal& refusal : refused)
        text += "\n" + refusal.picture + ": " + refusal.why;
    return text;
}

// Why the book wasn't written, in one message.
std::string NotWrittenText(const bookwriter::BookResult& result) {
    std::string text = "The book was not saved.\n";
    for (const bookwriter::Refusal& refusal : result.refused)
        text += "\n" + bookwriter::RefusalText(refusal);
    if (!result.problem.empty())
        text += "\n" + result.problem;
    return text;
}

// The folders of `folder` that are not there yet, outermost first.
std::vector<fs::path> MissingFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    // Walks up until a path exists. With Books there but not Books/Farm/Animals, it meets
    // Books/Farm/Animals, then Books/Farm, and returns them the other way round. A relative path
    // ends at the empty path.
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        missing.insert(missing.begin(), at);
        // A root is its own parent, so a missing root would otherwise keep the loop going for
        // ever.
        if (at == at.parent_path())
            break;
    }
    return missing;
}

// Removes the folders made for a book that wasn't written, innermost first, while empty.
void RemoveFolders(const std::vector<fs::path>& made) {
    std::error_code ignored;
    // A folder can go only after the one inside it has gone, hence the reverse order. Folders that
    // were never made, or that hold something, give an error that is passed over.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        fs::remove(*folder, ignored); // removes only an empty folder
}

// Compares the files, not the spelling of their paths. An empty path matches nothing, and a path
// with no file behind it gives false, so a new name never counts as the open book.
bool SameFile(const CString& one, const CString& other) {
    std::error_code error;
    return !one.IsEmpty() && !other.IsEmpty() &&
           fs::equivalent(fs::path(one.str()), fs::path(other.str()), error);
}

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPagePreview, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMakeBookDlg, CDialog)
    ON_COMMAND(IDC_ADD_PICTURES, OnAddPictures)
    ON_COMMAND(IDC_REMOVE_PAGE, OnRemovePage)
    ON_COMMAND(IDC_MOVE_UP, OnMoveUp)
    ON_COMMAND(IDC_MOVE_DOWN, OnMoveDown)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_BOOK_PAGES, OnPageChanged)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_BOOK_PAGES, OnCaptionEdited)
    ON_NOTIFY(LVN_KEYDOWN, IDC_BOOK_PAGES, OnPageKey)
END_MESSAGE_MAP()
// clang-format on

CPagePreview::~CPagePreview() = default;

// Builds a CBookPage of its own from the draft's page and keeps no pointer to it, so the draft may
// change or reorder its pages afterwards. With null, Render leaves the area empty.
void CPagePreview::ShowPage(const DraftPage* page) {
    m_pPage.reset();
    if (page) {
        m_pPage = std::make_unique<CBookPage>();
        m_pPage->m_strImageFile = CString(page->picture);
        // Read as the type it is, which a full path's first dot need not give; the saved book
        // names a copy whose name gives it.
        PageDrawing& drawing = DrawingOf(*m_pPage);
        drawing.m_pBitmap = ReadBitmap(page->picture, page->type).release();
        if (!drawing.m_pBitmap)
            drawing.m_pBitmap = new CBitmap; // no picture, not read again
        m_pPage->m_caption.SetText(CString(BookCaptionFromTyped(page->caption)));
    }
    Render();
}

// Changes the words alone and keeps the picture already read, so a caption edit costs no file
// access.
void CPagePreview::ShowCaption(const std::string& typed) {
    if (m_pPage)
        m_pPage->m_caption.SetText(CString(BookCaptionFromTyped(typed)));
    Render();
}

// Draws the page at the reader's full size into m_pRoom, and OnPaint only scales that bitmap. The
// layout therefore follows the reader's page area, not the preview's size, and a repaint does not
// lay the page out again.
void CPagePreview::Render() {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    m_pRoom = std::make_unique<CBitmap>();
    if (!m_pRoom->CreateCompatibleBitmap(&memory, m_room.Width(), m_room.Height())) {
        m_pRoom.reset();
        return;
    }
    CBitmap* previous = memory.SelectObject(m_pRoom.get());
    CWnd::EraseWithWindowColour(&memory);
    if (m_pPage) {
        TEXTMETRIC small{}, large{};
        MeasureViewFonts(&memory, small, large);
        // The fit is passed whether or not the reader fits pictures at the moment; the preview is
        // not told that setting.
        const PageFit fit = FitAbovePageButtons(m_room);
        DrawPage(&memory, *m_pPage, &small, &large, &fit);
    }
    // A bitmap can be selected into only one DC at a time, so it has to leave this one before
    // OnPaint selects it into its own.
    memory.SelectObject(previous);
    Invalidate();
}

BOOL CPagePreview::OnEraseBkgnd(CDC*) {
    return TRUE; // the paint covers every pixel
}

// The page area, scaled to fit the preview keeping its shape, centred on white.
void CPagePreview::OnPaint() {
    CDC* pDC = PaintDC();
    if (!pDC)
        return;
    // Clears the bands beside the scaled page, and the whole preview when there is no m_pRoom.
    CWnd::EraseWithWindowColour(pDC);
    CRect client;
    GetClientRect(&client);
    if (!m_pRoom || client.Width() <= 0 || client.Height() <= 0)
        return;
    // The smaller ratio is taken so that both sides fit. A page area of 800 by 600 in a preview of
    // 200 by 120 gives 0.25 and 0.2, so the page is drawn 160 by 120 with 20 pixels free at the
    // left and right.
    const double scale = std::min(static_cast<double>(client.Width()) / m_room.Width(),
                                  static_cast<double>(client.Height()) / m_room.Height());
    // Cutting off the fraction could give 0 in a tiny preview, so at least one pixel is kept each
    // way.
    const int width = std::max(1, static_cast<int>(m_room.Width() * scale));
    const int height = std::max(1, static_cast<int>(m_room.Height() * scale));
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* previous = memory.SelectObject(m_pRoom.get());
    pDC->SetStretchBltMode(HALFTONE);
    pDC->StretchBlt((client.Width() - width) / 2, (client.Height() - height) / 2, width, height,
                    &memory, 0, 0, m_room.Width(), m_room.Height(), SRCCOPY);
    memory.SelectObject(previous);
}

// m_started is copied from m_draft, because the parameter has been moved from by then. This relies
// on the class declaring m_draft before m_started, as members are initialised in that order.
CMakeBookDlg::CMakeBookDlg(CBookDraft draft, const CRect& room, bool fitting, CString openBook)
    : CDialog(IDD_MAKE_BOOK), m_draft(std::move(draft)), m_started(m_draft), m_room(room),
      m_bFitting(fitting), m_strOpenBook(std::move(openBook)) {}

CMakeBookDlg::~CMakeBookDlg() = default;

CListCtrl* CMakeBookDlg::Pages() const {
    return static_cast<CListCtrl*>(GetDlgItem(IDC_BOOK_PAGES));
}

BOOL CMakeBookDlg::OnInitDialog() {
    // These must be set before the base call, which sends them to the fields through
    // DoDataExchange.
    m_strTitle = m_draft.m_title;
    m_strAuthor = m_draft.m_author;
    m_strDate = m_draft.m_date;
    CDialog::OnInitDialog();
    m_thumbnails.Create(kThumbnailWidth, kThumbnailHeight);
    if (CListCtrl* pages = Pages()) {
        pages->InsertColumn(kPictureColumn, "Picture", kPictureColumnWidth);
        pages->InsertColumn(kCaptionColumn, "Caption", kCaptionColumnWidth);
        pages->SetEditableColumn(kCaptionColumn, kCaptionTip);
        pages->SetImageList(&m_thumbnails);
    }
    if (CWnd* frame = GetDlgItem(IDC_BOOK_PREVIEW)) {
        CRect area;
        frame->GetClientRect(&area);
        // Inside the frame's line.
        area = CRect(area.left + 1, area.top + 1, area.right - 1, area.bottom - 1);
        m_pPreview = std::make_unique<CPagePreview>(m_room);
        m_pPreview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, area, frame, 0);
    }
    // Comes last because it needs the columns, the thumbnail list and the preview; without the
    // preview ShowSelected does nothing. An empty draft selects -1, no row.
    FillPages(m_draft.m_pages.empty() ? -1 : 0);
    return TRUE;
}

void CMakeBookDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_BOOK_TITLE, m_strTitle);
    DDX_Text(exchange, IDC_BOOK_AUTHOR, m_strAuthor);
    DDX_Text(exchange, IDC_BOOK_DATE, m_strDate);
}

// Every row again, from the draft, with `select` selected.
void CMakeBookDlg::FillPages(int select) {
    CListCtrl* pages = Pages();
    if (!pages)
        return;
    // Captions not yet collected are lost here, so a caller that may have some runs
    // CollectCaptions first.
    pages->DeleteAllItems();
    for (size_t index = 0; index < m_draft.m_pages.size(); ++index) {
        const DraftPage& page = m_draft.m_pages[index];
        const int row = static_cast<int>(index);
        pages->InsertItem(row, FileNameOf(page.picture).c_str(), ThumbnailOf(page));
        pages->SetItemText(row, kCaptionColumn, page.caption.c_str());
    }
    pages->SelectItem(select);
    // Called directly, so that the preview does not depend on the list sending a notice about the
    // selection.
    ShowSelected();
}

// Reads a picture the first time its path is met and remembers the index by path, so two pages
// with one picture share a thumbnail. What Add gives for an unreadable picture is remembered too,
// and that file is not tried again.
int CMakeBookDlg::ThumbnailOf(const DraftPage& page) {
    if (const auto known = m_thumbnailOf.find(page.picture); known != m_thumbnailOf.end())
        return known->second;
    const std::unique_ptr<CBitmap> picture = ReadBitmap(page.picture, page.type);
    return m_thumbnailOf[page.picture] = m_thumbnails.Add(picture.get());
}

// Gives -1 when no row is selected or there is no list; callers test for it before using the
// result as an index into the draft.
int CMakeBookDlg::SelectedPage() const {
    CListCtrl* pages = Pages();
    return pages ? pages->GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CMakeBookDlg::ShowSelected() {
    if (!m_pPreview)
        return;
    const int selected = SelectedPage();
    m_pPreview->ShowPage(selected >= 0 ? &m_draft.m_pages[static_cast<size_t>(selected)] : nullptr);
}

// Pairs rows with pages by index alone. It must run before the draft is reordered or shortened, or
// captions would land on the wrong pages.
void CMakeBookDlg::CollectCaptions() {
    CListCtrl* pages = Pages();
    if (!pages)
        return;
    for (int row = 0; row < pages->GetItemCount(); ++row)
        if (static_cast<size_t>(row) < m_draft.m_pages.size())
            m_draft.m_pages[static_cast<size_t>(row)].caption =
                pages->GetItemText(row, kCaptionColumn).str();
}

const CBookDraft& CMakeBookDlg::Draft() {
    // The fields exist only while the dialog has its window; without one the draft is returned as
    // last held.
    if (m_pWidget) {
        UpdateData(TRUE);
        m_draft.m_title = m_strTitle.str();
        m_draft.m_author = m_strAuthor.str();
        m_draft.m_date = m_strDate.str();
        CollectCaptions();
    }
    return m_draft;
}

void CMakeBookDlg::OnAddPictures() {
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT |
                           OFN_NOCHANGEDIR,
                       kPictureFilter, this);
    dialog.m_ofn.lpstrTitle = "Add Pictures";
    // Kept in a variable of its own because lpstrInitialDir points into it until DoModal returns.
    const CString pictures = UserPicturesFolder();
    dialog.m_ofn.lpstrInitialDir = pictures.IsEmpty() ? nullptr : pictures.GetString();
    if (dialog.DoModal() != IDOK)
        return;
    std::vector<std::string> files;
    for (const CString& file : dialog.GetPathNames())
        files.push_back(file.str());
    CollectCaptions();
    const AddedPictures added = m_draft.AddPictures(files);
    // The first page added becomes the selected one. When every picture was refused, the rows and
    // the selection stay as they are.
    if (added.count > 0)
        FillPages(static_cast<int>(added.first));
    if (!added.refused.empty())
        AfxMessageBox(RefusedText(added.refused).c_str(), MB_ICONWARNING);
    OfferFitFor(added.first, added.count);
}

// A picture counts as larger when FitPicture gives back a size other than its own, so the offer
// follows the same rule as the drawing. A width or height of 0 or less counts as not larger.
bool CMakeBookDlg::IsLargerThanPage(const DraftPage& page) const {
    if (page.width <= 0 || page.height <= 0)
        return false;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    TEXTMETRIC small{}, large{};
    MeasureViewFonts(&memory, small, large);
    const CSize size(page.width, page.height);
    return FitPicture(size, m_room.Width(), FitAbovePageButtons(m_room), large) != size;
}

// Once per dialog, and only while the reader shows pictures at their own size.
void CMakeBookDlg::OfferFitFor(size_t first, size_t count) {
    if (m_bFitting || m_bOfferedFit)
        return;
    for (size_t index = first; index < first + count; ++index) {
        if (!IsLargerThanPage(m_draft.m_pages[index]))
            continue;
        // Set before the question, so a No is remembered as well. One such picture is enough, and
        // the rest are not measured.
        m_bOfferedFit = true;
        m_bTurnFitOn = AfxMessageBox(kFitOffer, MB_YESNO | MB_ICONQUESTION) == IDYES;
        return;
    }
}

void CMakeBookDlg::OnRemovePage() {
    const int selected = SelectedPage();
    if (selected < 0)
        return;
    CollectCaptions();
    m_draft.Remove(static_cast<size_t>(selected));
    const int count = static_cast<int>(m_draft.m_pages.size());
    // Selects the page that moved into the gap, or else the new last one. Removing index 2 of
    // three pages selects 1; removing the only page gives -1, no selection.
    FillPages(std::min(selected, count - 1));
}

// Callers pass neighbouring rows: `to` chooses the direction and the row to select, while the
// draft makes the step itself. When the draft reports no move, the rows and the selection stay.
void CMakeBookDlg::MovePage(int from, int to) {
    CollectCaptions();
    const bool moved = to < from ? m_draft.MoveUp(static_cast<size_t>(from))
                                 : m_draft.MoveDown(static_cast<size_t>(from));
    if (moved)
        FillPages(to);
}

void CMakeBookDlg::OnMoveUp() {
    const int selected = SelectedPage();
    if (selected > 0)
        MovePage(selected, selected - 1);
}

void CMakeBookDlg::OnMoveDown() {
    // There is no check for the last page here; MovePage relies on what MoveDown returns.
    const int selected = SelectedPage();
    if (selected >= 0)
        MovePage(selected, selected + 1);
}

void CMakeBookDlg::OnPageChanged(NMHDR*, LRESULT*) {
    ShowSelected();
}

void CMakeBookDlg::OnCaptionEdited(NMHDR* header, LRESULT*) {
    const auto* note = reinterpret_cast<NMLISTVIEW*>(header);
    // The caption is read back from the column, not from the notice, so the list must already hold
    // the new text when it sends this.
    CollectCaptions();
    if (m_pPreview && note->iItem == SelectedPage() && note->iItem >= 0)
        m_pPreview->ShowCaption(m_draft.m_pages[static_cast<size_t>(note->iItem)].caption);
}

// Alt+Up and Alt+Down move the page.
void CMakeBookDlg::OnPageKey(NMHDR* header, LRESULT*) {
    const auto* note = reinterpret_cast<NMLVKEYDOWN*>(header);
    if (note->wVKey == VK_UP)
        OnMoveUp();
    else if (note->wVKey == VK_DOWN)
        OnMoveDown();
}

CString CMakeBookDlg::DefaultBookPath() {
    // Draft() reads the fields first, so the name follows the title as typed now, not the one the
    // dialog opened with.
    const std::string stem = BookFileStem(Draft().m_title);
    const std::string file = stem + "." + kBookExtension;
    if (!m_strOpenBook.IsEmpty()) {
        const fs::path folder = fs::path(m_strOpenBook.str()).parent_path();
        fs::path path = folder / file;
        std::error_code error;
        // The plain name is passed over only when it is the open book. With Farm.ubk open and a
        // stem of Farm, this tries Farm 2.ubk and, if that exists, Farm 3.ubk. A plain name held
        // by another file is still offered, and the save dialog's overwrite prompt asks about it.
        for (int number = 2; SameFile(CString(path.string()), m_strOpenBook) ||
                             (number > 2 && fs::exists(path, error));
             ++number)
            path = folder / (stem + " " + std::to_string(number) + "." + kBookExtension);
        return CString(path.string());
    }
    const char* home = std::getenv("HOME");
    // Without HOME the shelf lies under the current folder. The book's own folder need not exist
    // yet, as SaveAs makes it.
    const fs::path shelf = fs::path(home && *home ? home : ".") / kShelfFolder;
    return CString((shelf / stem / file).string());
}

bool CMakeBookDlg::MayReplace(const CString& path) const {
    if (!SameFile(path, m_strOpenBook))
        return true;
    // Names the title the dialog opened with, since the field may hold a new one by now.
    const std::string question = "Replace " + m_started.m_title + "?";
    return AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMakeBookDlg::OnOK() {
    // The checks come before the file dialog, and each failure returns with the dialog open and
    // the draft kept.
    const CBookDraft& draft = Draft();
    if (!bookwriter::IsBookDate(draft.m_date)) {
        AfxMessageBox(kBadDate, MB_ICONWARNING);
        return;
    }
    if (draft.m_pages.empty()) {
        AfxMessageBox(kNoPages, MB_ICONWARNING);
        return;
    }
    CFileDialog dialog(FALSE, kBookExtension, DefaultBookPath().GetString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, kBookFilter, this);
    if (dialog.DoModal() != IDOK || !MayReplace(dialog.GetPathName()))
        return;
    if (!SaveAs(dialog.GetPathName()))
        return;
    // Read before EndDialog, while the check box can still be asked.
    m_bRecordNarration = IsDlgButtonChecked(IDC_BOOK_NARRATE) == BST_CHECKED;
    EndDialog(IDOK);
}

bool CMakeBookDlg::SaveAs(const CString& path) {
    const fs::path folder = fs::path(path.str()).parent_path();
    // Listed before any folder is made, so that a failure removes none that were there before.
    const std::vector<fs::path> made = MissingFolders(folder);
    std::error_code error;
    // Not called when the folder exists: create_directories would return false, which would read
    // as a failure.
    if (!made.empty() && !fs::create_directories(folder, error)) {
        // Outer folders may have been made before an inner one failed.
        RemoveFolders(made);
        const std::string text = "The book was not saved.\n\nCan't make the folder " +
                                 folder.string() + ": " + error.message();
        AfxMessageBox(text.c_str(), MB_ICONWARNING);
        return false;
    }
    // The save dialog has asked before a file is written over.
    bookwriter::BookRequest request = m_draft.Request(path.str(), true);
    request.narrationFrom = m_strOpenBook.str();
    const bookwriter::BookResult result = bookwriter::WriteBook(request);
    if (!result.written) {
        RemoveFolders(made);
        AfxMessageBox(NotWrittenText(result).c_str(), MB_ICONWARNING);
        return false;
    }
    m_strSaved = CString(result.book);
    return true;
}

void CMakeBookDlg::OnCancel() {
    // Draft() takes in the fields and captions first, so text just typed counts as a change. A
    // change put back by hand leaves the two equal, and no question is asked.
    if (!(Draft() == m_started) &&
        AfxMessageBox(kDiscardQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    EndDialog(IDCANCEL);
}
