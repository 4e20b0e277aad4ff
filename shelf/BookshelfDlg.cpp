/*
 * Finds and orders the books, lays them out as tiles and, on a choice, leaves the book's path in
 * m_strChosen. Tile n stands for m_books[n], so whatever reorders m_books must refill the tiles
 * too. Loader threads post a message; its handler, on the window's thread, moves the finished
 * covers into m_shown, which owns the bitmaps the tiles are given. Switch presses and the timer
 * feed the scanner, and ScanActed turns the outcome into a new selection, a choice or the next
 * timer.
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
// The one switch's timer.
constexpr UINT kScanTimer = 1;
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
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

CBookshelfDlg::CBookshelfDlg(std::vector<CString> recent, CSpeech* speech,
                             const scan::SwitchSettings& switches)
    : CDialog(IDD_BOOKSHELF), m_recent(std::move(recent)), m_pSpeech(speech), m_switches(switches),
      m_scanner(switches.switches, switches.scanTime, switches.ignoreRepeats) {}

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
    if (m_switches.switches != scan::Switches::Off) {
        m_tiles.SetSwitchKeys(m_switches.keys.first, m_switches.keys.second);
        StartScan(scan::SteadyMilliseconds());
    }
    // Cover::index counts in this order. It is a copy because m_books is sorted again when a book
    // turns out not to load, while the loader's numbering has to stay put.
    for (const shelf::ShelfBook& book : m_books)
        m_loaderBooks.push_back(book.path);
    m_pLoader = std::make_unique<shelf::CCoverLoader>(m_loaderBooks, this, WM_COVERS_READ);
    // The list has the focus: the dialog's own first item must not take it.
    return FALSE;
}

void CBookshelfDlg::FillTiles() {
    m_tiles.DeleteAllTiles();
    // Recent books lead m_books, so the first one tells. With none recent the other books get an
    // empty heading, as there is nothing to set them apart from.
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
        // Emptying the list dropped the pictures, so covers already read are put back from
        // m_shown. A book with no entry there is still waiting for its cover and keeps the tile as
        // added.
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
    // A message posted before the loader was stopped can still be in the queue afterwards.
    if (!m_pLoader)
        return 0;
    // One message can stand for several covers: the loader posts no other until TakeCovers has
    // emptied its list.
    for (shelf::Cover& cover : m_pLoader->TakeCovers())
        ShowCover(cover);
    return 0;
}

void CBookshelfDlg::ShowCover(shelf::Cover& cover) {
    if (cover.index >= m_loaderBooks.size())
        return;
    const fs::path& path = m_loaderBooks[cover.index];
    const auto place =
        std::find_if(m_books.begin(), m_books.end(),
                     [&](const shelf::ShelfBook& book) { return book.path == path; });
    if (place == m_books.end())
        return;
    const int tile = static_cast<int>(place - m_books.begin());
    // Stored before any refill, so that FillTiles finds it. The entry is made even without a
    // picture: that is how a plain cover differs from one not yet read.
    CoverShown& shown = m_shown[path];
    shown.picture = std::move(cover.picture);
    // Only a book still marked as loading moves; one whose header already failed stands under its
    // file name.
    if (!cover.loads && place->loads) {
        // The header promised a book that its pages do not hold: it moves, and the selection
        // stays on the book it was on.
        const fs::path selected = m_books[static_cast<size_t>(m_tiles.GetSelection())].path;
        shelf::MarkNotLoading(m_books, static_cast<size_t>(tile), m_collator);
        FillTiles();
        // The sort may have shifted the selected book, so it is looked up by path. If book 6 was
        // selected and book 2 moves behind it, the selection becomes 5.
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
    if (id == IDC_SHELF_TILES) {
        const scan::Millis now = scan::SteadyMilliseconds();
        if (code == TLN_ACTIVATE) {
            OnOK();
        } else if (code == TLN_SELCHANGE) {
            SayTitle();
            // Moved by a key or the mouse: the scan goes on from there.
            if (m_scanner.Current())
                StartScan(now);
        } else if (code == TLN_SWITCH1 || code == TLN_SWITCH2) {
            // The rows are brought up to date first, so that the press acts on the layout now on
            // the screen.
            FollowLayout(now);
            ScanActed(m_scanner.Press(code == TLN_SWITCH1 ? 1 : 2, now), now);
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CBookshelfDlg::StartScan(scan::Millis now) {
    // Kept as the scanner gets them: FollowLayout compares the list's rows with these, and
    // ShowScan takes row lengths from them.
    m_scanRows = m_tiles.RowSizes();
    m_scanner.Start(m_scanRows, m_tiles.GetTileCount() > scan::kMostScannedOneByOne,
                    m_tiles.GetSelection(), now);
    ShowScan();
    // Nothing has happened yet; this call sets the timer for the first step, or stops it when the
    // scanner has no deadline.
    ScanActed(scan::Outcome::Nothing, now);
}

void CBookshelfDlg::OnTimer(UINT id) {
    if (id != kScanTimer)
        return;
    const scan::Millis now = scan::SteadyMilliseconds();
    FollowLayout(now);
    ScanActed(m_scanner.Tick(now), now);
}

void CBookshelfDlg::FollowLayout(scan::Millis now) {
    // The list lays its rows out again when it first shows and when it changes size: the scan
    // goes on in the new rows from the book selected.
    if (m_scanner.Current() && m_tiles.RowSizes() != m_scanRows)
        StartScan(now);
}

void CBookshelfDlg::ScanActed(scan::Outcome outcome, scan::Millis now) {
    if (outcome == scan::Outcome::Chosen) {
        // OnOK opens whatever is selected, so the scanner's choice has to become the selection
        // first. No timer is set again after it.
        m_tiles.SetSelection(m_scanner.Chosen());
        OnOK();
        return;
    }
    if (outcome == scan::Outcome::Moved) {
        ShowScan();
        SayTitle();
    }
    // A timer may come a little early: the scan then waits for the rest.
    if (const std::optional<scan::Millis> deadline = m_scanner.Deadline())
        SetTimer(kScanTimer, static_cast<UINT>(std::max<scan::Millis>(*deadline - now, 1)));
    else
        KillTimer(kScanTimer);
}

void CBookshelfDlg::ShowScan() {
    const std::optional<scan::Place> place = m_scanner.Current();
    if (!place) {
        m_tiles.SetScanMark(0, 0, 0, 0, 0);
        return;
    }
    // With rows of 4, 4 and 2 tiles, a scan on the whole of row 2 marks 2 tiles from place->item
    // on; a scan within a row marks one.
    const int count = place->wholeRow ? m_scanRows[static_cast<size_t>(place->row)] : 1;
    m_tiles.SetSelection(place->item);
    m_tiles.SetScanMark(place->item, count, RGB(scan::kMarkRed, scan::kMarkGreen, scan::kMarkBlue),
                        scan::kMarkWidth, scan::kMarkGap);
}

void CBookshelfDlg::SayTitle() {
    const int selected = m_tiles.GetSelection();
    if (m_pSpeech && selected >= 0)
        m_pSpeech->Say(m_tiles.GetTileLabel(selected));
}

void CBookshelfDlg::OnOK() {
    KillTimer(kScanTimer);
    const int selected = m_tiles.GetSelection();
    // On an empty shelf there is nothing to choose, and the dialog stays open.
    if (selected < 0 || static_cast<size_t>(selected) >= m_books.size())
        return;
    m_strChosen = CString(m_books[static_cast<size_t>(selected)].path.string());
    StopReadingCovers();
    EndDialog(IDOK);
}

void CBookshelfDlg::OnCancel() {
    KillTimer(kScanTimer);
    StopReadingCovers();
    EndDialog(IDCANCEL);
}

void CBookshelfDlg::StopReadingCovers() {
    // Destroying the loader joins its threads, so this can wait for covers being read; after it
    // nothing posts to the window. A second call, as from the destructor after OnOK, does nothing.
    m_pLoader.reset();
}
