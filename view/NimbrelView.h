#pragma once
// The reading view: draws "No book loaded", the title page or the current page; turns pages
// with its two buttons and the keys; moves the caption's highlight with clicks and keys.

#include <memory>
#include <set>

#include "book/NimbrelDoc.h"
#include "page/PictureBudget.h"
#include "page/ReadAhead.h"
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

    // Full screen: the page is drawn scaled to the client area, which the frame makes the
    // screen; off gives the design's page back.
    void SetFullScreen(BOOL fullScreen);

    // The elapsed text of the reading log: hours, then two-digit minutes and seconds.
    static void FormatElapsed(CString& text, COleDateTimeSpan span);

    int m_nPage;
    // The document's book, the view's one way to it: set when the view gets its document.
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
    // The pictures of the pages next to the one shown, read on a worker thread.
    ReadAhead m_readAhead;
    // Read-aloud, off unless the settings say it is on.
    BOOL m_bReadAloud;
    // Read along: each page shown is read aloud, the highlight following the voice; after the
    // last word and m_nTurnSeconds (0: never) the next page shows.
    BOOL m_bReadAlong;
    int m_nTurnSeconds;
    CSpeech m_speech;
    BOOL m_bFullScreen;
    // View, Larger Text and Smaller Text: the caption's and title's fonts, in percent.
    int m_nTextSize;
    // The scale the page is drawn at, which m_tmSmall and m_tmLarge are measured for.
    PageScale m_scale;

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
    void OnFileMakeBook();
    void OnNextPage();
    void OnPrevPage();
    void OnViewFitPictures();
    void OnUpdateViewFitPictures(CCmdUI* pCmdUI);
    void OnViewReadAloud();
    void OnUpdateViewReadAloud(CCmdUI* pCmdUI);
    void OnViewLargerText();
    void OnViewSmallerText();
    void OnViewNormalText();
    void OnUpdateViewLargerText(CCmdUI* pCmdUI);
    void OnUpdateViewSmallerText(CCmdUI* pCmdUI);
    void OnUpdateViewNormalText(CCmdUI* pCmdUI);
    void OnViewReadAlong();
    void OnUpdateViewReadAlong(CCmdUI* pCmdUI);
    void OnTimer(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // The loading step shared by File Open and OpenBook: `load` is the document's open
    // (dialog and Book::Load) or Book::Load of a known path; nonzero when a book loaded.
    template <class Load> int LoadBookWith(Load load);
    // m_pBook, or a book that isn't loaded when there is none.
    const Book& LoadedBook() const;
    // The document takes the loaded book's name, which its print jobs carry.
    void NameDocumentAfterBook();
    // The pages of the book, for the picture budget and the read-ahead.
    std::span<CBookPage> BookPages() const;
    void CreateButtons();
    void MeasureFonts();
    // Takes the scale for the client area, full screen and text size now, measuring the fonts
    // again when their scale changed, and puts the buttons in the bottom corners at that
    // scale.
    void Rescale();
    void PlaceButtons(const CRect& client);
    // Stores a new text size and shows the page at it.
    void SetTextSize(int percent);
    // The metrics of a printed page, which takes the text size but not full screen's scale.
    void MeasurePrintFonts(double textScale, TEXTMETRIC& small, TEXTMETRIC& large);
    // The page of the loaded book that m_nPage names, or null.
    CBookPage* CurrentPage() const;
    // Invalidates the whole client area with erasing and repaints at once, then speaks.
    void Repaint();
    // Tells assistive technology what the view now shows; a change is announced.
    void Speak();
    // Read-aloud: connects with the stored voice and rate.
    void OpenSpeech();
    // The page just shown, or the word just highlighted, goes to the screen reader and, while
    // read-aloud is on, is said, after stopping what was being said.
    void PresentPage();
    void PresentWord();
    // A row of the reading record about what the view shows now.
    void Record(readingrecord::Event event);
    // Read along: what the voice reports about the page it reads.
    void OnSpeechReport(const SpeechReport& report);
    void FollowVoice(const std::vector<int>& words);
    void VoiceEnded();
    void NoVoice(const CString& language);
    // A speech item of the View menu: greyed, with the reason, without an engine.
    void UpdateSpeechItem(CCmdUI* pCmdUI, BOOL on) const;
    // Whether anything is said aloud at all.
    bool Speaking() const { return m_bReadAloud || m_bReadAlong; }
    // The reader acted: no page turns by itself until the next page has been read.
    void StopTurning();
    // The voice stops at once, and nothing turns.
    void StopReading();

    readingrecord::CReadingRecord m_record;
    // The buttons' font in full screen, as much larger as the page.
    CFont m_buttonFont;
    // Whether the voice is reading the page shown (not a word the reader moved to).
    bool m_bReadingPage = false;
    // The languages of this book already reported as having no voice.
    std::set<CString> m_noVoiceShown;
};
