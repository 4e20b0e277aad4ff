#pragma once
// What the reading view draws, apart from its window: the reader's view paints through these,
// and so does tovaleen-tool render, so that both show the same pixels.

#include "book/Book.h"
#include "page/PageFit.h"
#include "page/PageScale.h"
#include "platform/Gdi.h"
#include "view/ViewLayout.h"

// The page that `pageIndex` names in a loaded book (0 for page 1), or null: the title page.
CBookPage* PageOfBook(Book* book, int pageIndex);

// Draws the view of `book` at `pageIndex` (-1 for the title page) in a client area of the
// given rectangle: "No book loaded", the title page or the page, its picture fitted into
// `fit` when there is one, the page and its title drawn at `scale` (small and large measured
// at its text scale).
void DrawView(CDC* pDC, const CRect& client, Book& book, int pageIndex, const TEXTMETRIC& small,
              const TEXTMETRIC& large, const PageFit* fit = nullptr, const PageScale& scale = {});
