#pragma once
// The bookshelf: a window of book covers from which a child chooses a book. It shows at once,
// with placeholder covers, while the covers are read beside it.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Collation.h"
#include "platform/Dialog.h"
#include "platform/Speech.h"
#include "platform/TileList.h"
#include "scan/Scanner.h"
#include "shelf/ShelfBooks.h"

namespace shelf {
class CCoverLoader;
struct Cover;
} // namespace shelf

class CBookshelfDlg : public CDialog {
public:
    // `recent` is the recent-file list, newest first. While `speech` is given, the selected
    // book's title is said. With switch access on in `switches`, the switches move the selection
    // and open the book, by rows first when there are many.
    explicit CBookshelfDlg(std::vector<CString> recent, CSpeech* speech = nullptr,
                           const scan::SwitchSettings& switches = {});
    ~CBookshelfDlg() override;

    // After IDOK: the full path of the book chosen.
    CString m_strChosen;

    // For tests: the books in the order they stand, and their tiles.
    const std::vector<shelf::ShelfBook>& Books() const { return m_books; }
    CTileList& Tiles() { return m_tiles; }
    // Where switch access's scan stands; nothing while it is off.
    std::optional<scan::Place> ScanPlace() const { return m_scanner.Current(); }
    // How many covers have been read so far.
    size_t CoversRead() const { return m_shown.size(); }
    // The picture on the book's cover; null while none is read, or for a plain cover.
    const CBitmap* CoverPicture(const std::filesystem::path& book) const {
        const auto shown = m_shown.find(book);
        return shown == m_shown.end() ? nullptr : shown->second.picture.get();
    }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCoversRead(WPARAM, LPARAM);
    void OnTimer(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void FillTiles();
    // Puts a cover on its tile; a book found not to load moves to its place under its file name.
    void ShowCover(shelf::Cover& cover);
    void SayTitle();
    void StopReadingCovers();
    // Switch access: the scan starts on the selected book, acts on a press or the clock, and
    // shows where it stands as the selection and the mark.
    void StartScan(scan::Millis now);
    void ScanActed(scan::Outcome outcome, scan::Millis now);
    void ShowScan();
    void FollowLayout(scan::Millis now);

    std::vector<CString> m_recent;
    CSpeech* m_pSpeech;
    CCollator m_collator;
    std::vector<shelf::ShelfBook> m_books;
    // The covers read, by book; a book without a picture has a plain cover.
    struct CoverShown {
        std::unique_ptr<CBitmap> picture;
    };
    std::map<std::filesystem::path, CoverShown> m_shown;
    std::vector<std::filesystem::path> m_loaderBooks; // in the loader's order
    CTileList m_tiles;
    std::unique_ptr<shelf::CCoverLoader> m_pLoader;
    scan::SwitchSettings m_switches;
    scan::Scanner m_scanner;
    // The rows the scan was started with; the list's may change as it is laid out again.
    std::vector<int> m_scanRows;
};
