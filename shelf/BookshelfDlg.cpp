/*
 * Fills a window with book tiles, then adds the covers as a loader delivers them. Opening the
 * dialog arranges the books, builds the tiles and starts the loader last; its message leads to
 * OnCoversRead and from there to ShowCover. A tile's number equals its book's index in m_books, so
 * a change in the order of the books calls for FillTiles. Choosing or cancelling stops the loader
 * before the dialog ends.
 */
#include "shelf/BookshelfDlg.h"

#include <algorithm>

#include "platform/Messages.h"
#include "platform/Settings.h"
#include "res/ResourceIds.h"
#include "shelf/CoverLoader.h"
#include "shelf/ShelfFolders.h"

namespace fs = std::filesystem;

namespace {
constexpr UINT WM_COVERS_READ = WM_APP + 1;
constexpr const char* kRecentHeading = "Recently read";
constexpr const char* kOthersHeading = "All books";
constexpr const char* kCannotOpen = "can't be opened";
constexpr const char* kEmptyShelf =
    "There are no books on the shelf yet. Books in the Books folder of your home folder, or in "
    "a folder added with tovaleen-tool shelf add, appear here.";
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CBookshelfDlg, CDialog)
    ON_MESSAGE(WM_COVERS_READ, OnCoversRead)
END_MESSAGE_MAP()
// clang-format on

CBookshelfDlg::CBookshelfDlg(std::vector<CString> recent, CSpeech* speech)
    : CDialog(IDD_BOOKSHELF), m_recent(std::move(recent)), m_pSpeech(speech) {}

// Defined here because unique_ptr needs the complete CCoverLoader to delete it, and the header
// only declares that class.
CBookshelfDlg::~CBookshelfDlg() {
    StopReadingCovers();
}

BOOL CBookshelfDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    m_books = shelf::ArrangeShelf(shelf::FindBookFiles(shelf::ShelfFolders(settings)), m_recent,
                                  m_collator);
    CRect client;
    GetClientRect(&client);
    m_tiles.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, this, IDC_SHELF_TILES,
                   shelf::kCoverSide);
    m_tiles.SetEmptyText(kEmptyShelf);
    FillTiles();
    m_tiles.SetSelection(0);
    m_tiles.SetFocus();
    SayTitle();
    // A copy that keeps its order: covers are numbered by it, while m_books may be rearranged
    // later.
    for (const shelf::ShelfBook& book : m_books)
        m_loaderBooks.push_back(book.path);
    // Started after the tiles exist, since an arriving cover is put straight on one.
    m_pLoader = std::make_unique<shelf::CCoverLoader>(m_loaderBooks, this, WM_COVERS_READ);
    // The list has the focus: the dialog's own first item must not take it.
    return FALSE;
}

void CBookshelfDlg::FillTiles() {
    m_tiles.DeleteAllTiles();
    // Looking at the first book is enough only because recent books stand before the others.
    // Without any, the others get an empty heading.
    const bool anyRecent = !m_books.empty() && m_books.front().recent;
    bool inRecent = false;
    bool inOthers = false;
    for (const shelf::ShelfBook& book : m_books) {
        if (book.recent && !inRecent) {
            m_tiles.AddGroup(kRecentHeading);
            inRecent = true;
        } else if (!book.recent && !inOthers) {
            m_tiles.AddGroup(anyRecent ? kOthersHeading : "");
            inOthers = true;
        }
        const int tile = m_tiles.AddTile(book.label, book.loads ? "" : kCannotOpen, !book.loads);
        // No entry means the cover is still unread and the placeholder stays; an entry with a null
        // picture means a plain cover.
        const auto shown = m_shown.find(book.path);
        if (shown == m_shown.end())
            continue;
        if (shown->second.picture)
            m_tiles.SetTilePicture(tile, shown->second.picture.get());
        else
            m_tiles.SetTilePlain(tile);
    }
}

LRESULT CBookshelfDlg::OnCoversRead(WPARAM, LPARAM) {
    // A message can still arrive once the loader has been stopped.
    if (!m_pLoader)
        return 0;
    for (shelf::Cover& cover : m_pLoader->TakeCovers())
        ShowCover(cover);
    return 0;
}

void CBookshelfDlg::ShowCover(shelf::Cover& cover) {
    if (cover.index >= m_loaderBooks.size())
        return;
    // Goes through the path, because index 3 for the loader may be another place in m_books after
    // a move.
    const fs::path& path = m_loaderBooks[cover.index];
    const auto place =
        std::find_if(m_books.begin(), m_books.end(),
                     [&](const shelf::ShelfBook& book) { return book.path == path; });
    if (place == m_books.end())
        return;
    const int tile = static_cast<int>(place - m_books.begin());
    // Stored before any refill, since FillTiles takes the covers from m_shown. The map also owns
    // the picture whose bare pointer the tile receives.
    CoverShown& shown = m_shown[path];
    shown.picture = std::move(cover.picture);
    if (!cover.loads && place->loads) {
        // The header promised a book that its pages do not hold: it moves, and the selection
        // stays on the book it was on.
        const fs::path selected = m_books[static_cast<size_t>(m_tiles.GetSelection())].path;
        shelf::MarkNotLoading(m_books, static_cast<size_t>(tile), m_collator);
        FillTiles();
        // The move may have shifted the selected book too, so its new index is looked up by path.
        const auto now =
            std::find_if(m_books.begin(), m_books.end(),
                         [&](const shelf::ShelfBook& book) { return book.path == selected; });
        m_tiles.SetSelection(static_cast<int>(now - m_books.begin()));
        return;
    }
    if (shown.picture)
        m_tiles.SetTilePicture(tile, shown.picture.get());
    else
        m_tiles.SetTilePlain(tile);
}

BOOL CBookshelfDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
    // Other notifications from the tiles end here as well and don't reach the base class.
    if (id == IDC_SHELF_TILES) {
        if (code == TLN_ACTIVATE)
            OnOK();
        else if (code == TLN_SELCHANGE)
            SayTitle();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CBookshelfDlg::SayTitle() {
    const int selected = m_tiles.GetSelection();
    if (m_pSpeech && selected >= 0)
        m_pSpeech->Say(m_tiles.GetTileLabel(selected));
}

void CBookshelfDlg::OnOK() {
    const int selected = m_tiles.GetSelection();
    // With nothing selected, as on an empty shelf, the dialog stays open.
    if (selected < 0 || static_cast<size_t>(selected) >= m_books.size())
        return;
    m_strChosen = CString(m_books[static_cast<size_t>(selected)].path.string());
    StopReadingCovers();
    EndDialog(IDOK);
}

void CBookshelfDlg::OnCancel() {
    StopReadingCovers();
    EndDialog(IDCANCEL);
}

// May be called repeatedly: after OnOK or OnCancel the destructor finds the pointer already null.
void CBookshelfDlg::StopReadingCovers() {
    m_pLoader.reset();
}
