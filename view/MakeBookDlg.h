#pragma once
// Make a Book: a teacher picks pictures, types a caption for each and saves the book, which the
// book writer writes as tovaleen-tool make --copy would.

#include <map>
#include <memory>
#include <string>

#include "page/BookPage.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/ListCtrl.h"
#include "view/BookDraft.h"

// The selected page as the reader would show it, with Fit Pictures' rule, scaled down to the
// preview's size.
class CPagePreview : public CWnd {
public:
    // `room` is the reader's page area, which the page is drawn into before scaling.
    explicit CPagePreview(const CRect& room) : m_room(room) {}
    ~CPagePreview() override;

    // Draws `page` (null for none) from now on; its picture is read again.
    void ShowPage(const DraftPage* page);
    // The shown page's caption changed.
    void ShowCaption(const std::string& typed);

    // The page area drawn, before it is scaled: for tests.
    const CBitmap* Room() const { return m_pRoom.get(); }

protected:
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Render();

    CRect m_room;
    std::unique_ptr<CBookPage> m_pPage;
    std::unique_ptr<CBitmap> m_pRoom;
};

class CMakeBookDlg : public CDialog {
public:
    // Starts from `draft`: a blank one, or the open book's, whose file is `openBook`. `room`
    // is the reader's page area; `fitting` whether it shows pictures fitted already.
    CMakeBookDlg(CBookDraft draft, const CRect& room, bool fitting, CString openBook = CString());
    ~CMakeBookDlg() override;

    // The draft as the dialog holds it, fields and captions included.
    const CBookDraft& Draft();
    // The file of the book saved, after IDOK.
    CString m_strSaved;
    // Set when the teacher agreed to show pictures fitted to the window.
    bool m_bTurnFitOn = false;
    // Set when the book saved is to be narrated next, in Record Narration.
    bool m_bRecordNarration = false;

    // Where Save Book offers to save: beside the open book under a name of its own, else the
    // book's folder of the shelf, ~/Books/TITLE/TITLE.ubk; TITLE as the field holds it.
    CString DefaultBookPath();

    // The preview beside the list: for tests.
    const CPagePreview* Preview() const { return m_pPreview.get(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;
    void OnAddPictures();
    void OnRemovePage();
    void OnMoveUp();
    void OnMoveDown();
    void OnPageChanged(NMHDR* header, LRESULT* result);
    void OnCaptionEdited(NMHDR* header, LRESULT* result);
    void OnPageKey(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl* Pages() const;
    int SelectedPage() const;
    void FillPages(int select);
    int ThumbnailOf(const DraftPage& page);
    void ShowSelected();
    void CollectCaptions();
    void MovePage(int from, int to);
    void OfferFitFor(size_t first, size_t count);
    bool IsLargerThanPage(const DraftPage& page) const;
    // True when the book was written; every failure has been told.
    [[nodiscard]] bool SaveAs(const CString& path);
    // Asks before the open book is written over.
    bool MayReplace(const CString& path) const;

    CBookDraft m_draft;
    CBookDraft m_started; // as the dialog opened, to see whether anything changed
    CRect m_room;
    bool m_bFitting;
    bool m_bOfferedFit = false;
    CString m_strOpenBook;
    CString m_strTitle;
    CString m_strAuthor;
    CString m_strDate;
    CImageList m_thumbnails;
    // Each picture's thumbnail in m_thumbnails, so that reordering reads no picture again.
    std::map<std::string, int> m_thumbnailOf;
    std::unique_ptr<CPagePreview> m_pPreview;
};
