#pragma once
// The reading view: draws "No book loaded", the title page or the current page; turns pages
// with its two buttons and the keys; moves the caption's highlight with clicks and keys. How the
// page is laid out, what is said aloud and the book's opening and closing are parts it owns.

#include <memory>
#include <span>

#include "book/NimbrelDoc.h"
#include "platform/Button.h"
#include "platform/DateTime.h"
#include "platform/View.h"
#include "res/ResourceIds.h"
#include "view/BookPrinting.h"
#include "view/BookSession.h"
#include "view/Listen.h"
#include "view/PagePictures.h"
#include "view/ReadAloud.h"
#include "view/SwitchAccess.h"
#include "view/ViewLayout.h"

class CNimbrelView : public CView, private ReadAloudHost, private ListenHost {
    DECLARE_DYNCREATE(CNimbrelView)

public:
    CNimbrelView();
    ~CNimbrelView() override;

    CNimbrelDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // Loads the book at `path` as File Open does after its dialog: the closing record of the
    // open book, Book::Load, the book-opened record, the title page and a repaint. 1 when the
    // book loaded. For a book named on the command line or picked from the recent-file list.
    int OpenBook(const CString& path);
    // File, Bookshelf: the shelf of books; the book chosen there opens as through OpenBook.
    // Closing the shelf without a choice leaves everything as it was.
    void OnFileBookshelf();
    // Edit, Preferences: every setting in one dialog; what OK stores applies at once.
    void OnEditPreferences();

    // Full screen: the page is drawn scaled to the client area, which the frame makes the
    // screen; off gives the design's page back.
    void SetFullScreen(BOOL fullScreen);

    // The document's book, set when the view gets its document.
    Book* CurrentBook() const { return m_session.BookOf(); }
    const CViewLayout& Layout() const { return m_layout; }
    CReadAloud& Voice() { return m_readAloud; }
    CSwitchAccess& Switches() { return m_switches; }

    int m_nPage;
    std::unique_ptr<CButton> m_pNextButton;
    std::unique_ptr<CButton> m_pPrevButton;

protected:
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* info) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* info) override;
    // Prints sheet info->m_nCurPage of the job: the page shown, all pages or those chosen.
    void OnPrint(CDC* pDC, CPrintInfo* info) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnClose();
    void OnTimer(UINT id);
    void OnFileOpen();
    void OnFileMakeBook();
    void OnNextPage();
    void OnPrevPage();
    void OnViewFitPictures();
    void OnViewReadAloud();
    void OnViewReadAlong();
    void OnViewListen() { m_listen.Toggle(); }
    void OnViewRecordNarration();
    // View, Larger Text, Smaller Text and Normal Text.
    BOOL OnViewTextSize(UINT id);
    // The enabled and checked states of the view's menu items and buttons, in one place.
    void OnUpdateItem(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // ReadAloudHost: reading aloud speaks for the page shown.
    const Book* ShownBook() const override { return CurrentBook(); }
    int ShownPageIndex() const override { return m_nPage; }
    void FollowVoice(const std::vector<int>& words) override;
    void TurnPage() override { OnNextPage(); }
    void ShowNote(const CString& note) override;
    // ListenHost: listening moves the highlight of the page shown.
    CBookPage* ListenedPage() override { return CurrentPage(); }
    void Redraw() override {
        InvalidateRect(nullptr, TRUE);
        UpdateWindow();
    }

    // The loading step shared by File Open and OpenBook: nonzero when a book loaded.
    int LoadBookWith(const std::function<int()>& load);
    // The document's book becomes the one the view shows, reads pictures of and records.
    void AttachDocument();
    void Rescale();
    // Home and End: the title page (-1) or the last page of a loaded book.
    void ShowPage(int index);
    // The page of the loaded book that m_nPage names, or null.
    CBookPage* CurrentPage() const;
    // Invalidates the whole client area with erasing and repaints at once, then speaks.
    void Repaint();
    // A page shown is said, and switch access's scan starts again on Next.
    void PresentPage() {
        m_readAloud.PresentPage();
        m_switches.PageShown();
    }
    // Tells assistive technology what the view now shows; a change is announced.
    void Speak();
    // The status bar says why the page shown has no picture, and stops saying it after.
    void NotePicture(const CBookPage* page);
    // A click or its key on the page: `move` moves the highlight.
    void MoveHighlight(void (CPageCaption::*move)());

    CBookSession m_session;
    CViewLayout m_layout;
    CPagePictures m_pictures;
    CReadAloud m_readAloud;
    CString m_strPictureNote;
    CViewPrinting m_printing;
    CSwitchAccess m_switches;
    CListen m_listen;
};
