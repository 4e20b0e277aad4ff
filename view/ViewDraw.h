#pragma once
// What the reading view draws, apart from its window: the reader's view paints through these,
// and so does tovaleen-tool render, so that both show the same pixels.

#include "book/Book.h"
#include "page/PageFit.h"
#include "platform/Gdi.h"

// The page buttons' row along the bottom of the view's client area.
constexpr int kPageButtonHeight = 30;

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
