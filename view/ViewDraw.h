#pragma once
// What the reading view draws, apart from its window: the reader's view paints through these,
// and so does tovaleen-tool render, so that both show the same pixels.

#include "book/Book.h"
#include "page/PageFit.h"
#include "platform/Gdi.h"

// The page buttons' row along the bottom of the view's client area.
constexpr int kPageButtonHeight = 30;

// The reader's screen as tovaleen-tool check, which has no window, takes it: the view's page
// area when the 800 x 600 main window first opens, as measured under openbox, and the 42-point
// line height there ("Arial" as Liberation Sans at 96 dpi).
constexpr int kFirstViewWidth = 798;
constexpr int kFirstViewHeight = 497;
constexpr int kFirstViewLargeLineHeight = 63;
// The largest picture that view shows whole, with its caption line above the page buttons:
// 798 x 378.
constexpr int kFirstViewPictureWidth = kFirstViewWidth;
constexpr int kFirstViewPictureHeight =
    PictureRoomHeight(kFirstViewHeight - kPageButtonHeight, kFirstViewLargeLineHeight);

// Measures "Arial" at 36 and 42 points on `pDC`, the metrics that pages and captions read.
void MeasureViewFonts(CDC* pDC, TEXTMETRIC& small, TEXTMETRIC& large);

// The page that `pageIndex` names in a loaded book (0 for page 1), or null: the title page.
CBookPage* PageOfBook(Book* book, int pageIndex);

// The room a fitted page has in the client area: the caption line ends above the page
// buttons' row.
PageFit FitAbovePageButtons(const CRect& client);

// Draws the view of `book` at `pageIndex` (-1 for the title page) in a client area of the
// given rectangle: "No book loaded", the title page or the page, its picture fitted into
// `fit` when there is one.
void DrawView(CDC* pDC, const CRect& client, Book& book, int pageIndex, const TEXTMETRIC& small,
              const TEXTMETRIC& large, const PageFit* fit = nullptr);
