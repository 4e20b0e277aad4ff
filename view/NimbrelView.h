#pragma once
// The reading view: draws "No book loaded", the title page or the current page; turns pages
// with its two buttons and the keys; moves the caption's highlight with clicks and keys.

#include <memory>

#include "book/NimbrelDoc.h"
#include "page/PictureBudget.h"
#include "platform/Button.h"
#include "platform/DateTime.h"
#include "platform/Gdi.h"
#include "platform/Speech.h"
#include "platform/View.h"
#include "reading/ReadingRecord.h"

constexpr UINT IDC_NEXT = 3000;
constexpr UINT IDC_PREV = 3010;

class CNimbrelView : public CView {
    DECLARE_DYNCREATE(CNimbrelView)

public:
    CNimbrelView();
    ~CNimbrelView() override;

    CNimbrelDoc* GetDocument() const;

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // Loads the book at `path` as File Open does after its dialog: the closing record of the
    // open book, Book::Load, the book-opened record, the title page and a repaint. 1 when the
    // book loaded. For a book named on the command line or picked from the recent-file list.
    int OpenBook(const CString& path);
    // File, Bookshelf: the shelf of books; the book chosen there opens as through OpenBook.
    // Closing the shelf without a choice leaves everything as it was.
    void OnFileBookshelf();

    // The elapsed text of the reading log: hours, then two-digit minutes and seconds.
    static void FormatElapsed(CString& text, COleDateTimeSpan span);

    int m_nPage;
    Book* m_pBook;
    std::unique_ptr<CButton> m_pNextButton;
    std::unique_ptr<CButton> m_pPrevButton;
    TEXTMETRIC m_tmSmall;
    TEXTMETRIC m_tmLarge;
    CString m_strUserName;
    COleDateTime m_timeStart;
    COleDateTime m_timeBookOpened;
    // View, Fit Pictures: pictures too big for the window are drawn scaled down to fit it.
    BOOL m_bFitPictures;
    PictureBudget m_pictureBudget;
    // Read-aloud, off unless the settings say it is on.
    BOOL m_bReadAloud;
    CSpeech m_speech;

protected:
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* info) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* info) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnClose();
    void OnFileOpen();
    void OnNextPage();
    void OnPrevPage();
    void OnViewFitPictures();
    void OnUpdateViewFitPictures(CCmdUI* pCmdUI);
    void OnViewReadAloud();
    void OnUpdateViewReadAloud(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The loading step shared by File Open and OpenBook: `load` is the document's open
    // (dialog and Book::Load) or Book::Load of a known path; nonzero when a book loaded.
    template <class Load>
    int LoadBookWith(Load load);
    // The document's book, or a book that isn't loaded when there is no document.
    const Book& LoadedBook() const;
    void CreateButtons();
    void MeasureFonts();
    // The page of the loaded book that m_nPage names, or null.
    CBookPage* CurrentPage() const;
    // Invalidates the whole client area with erasing and repaints at once, then speaks.
    void Repaint();
    // Tells assistive technology what the view now shows; a change is announced.
    void Speak();
    // The document's book, or null before there is a document.
    const Book* DocumentBook() const;
    // Read-aloud: connects with the stored voice and rate.
    void OpenSpeech();
    // The page just shown, or the word just highlighted, goes to the screen reader and, while
    // read-aloud is on, is said, after stopping what was being said.
    void PresentPage();
    void PresentWord();
    // A row of the reading record about what the view shows now.
    void Record(readingrecord::Event event);

    readingrecord::CReadingRecord m_record;
};
