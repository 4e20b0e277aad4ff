#pragma once
// The bookshelf: a window of book covers from which a child chooses a book. It shows at once,
// with placeholder covers, while the covers are read beside it.

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/Collation.h"
#include "platform/Dialog.h"
#include "platform/Speech.h"
#include "platform/TileList.h"
#include "shelf/ShelfBooks.h"

namespace shelf {
class CCoverLoader;
struct Cover;
} // namespace shelf

class CBookshelfDlg : public CDialog {
public:
    // `recent` is the recent-file list, newest first. While `speech` is given, the selected
    // book's title is said.
    explicit CBookshelfDlg(std::vector<CString> recent, CSpeech* speech = nullptr);
    ~CBookshelfDlg() override;

    // After IDOK: the full path of the book chosen.
    CString m_strChosen;

    // For tests: the books in the order they stand, and their tiles.
    const std::vector<shelf::ShelfBook>& Books() const { return m_books; }
    CTileList& Tiles() { return m_tiles; }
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
    DECLARE_MESSAGE_MAP()

private:
    void FillTiles();
    // Puts a cover on its tile; a book found not to load moves to its place under its file name.
    void ShowCover(shelf::Cover& cover);
    void SayTitle();
    void StopReadingCovers();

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
};
