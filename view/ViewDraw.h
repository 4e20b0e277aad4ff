#pragma once
// What the reading view draws, apart from its window: the reader's view paints through these,
// and so does tovaleen-tool render, so that both show the same pixels.

#include <optional>

#include "book/Book.h"
#include "page/PageFit.h"
#include "page/PageScale.h"
#include "platform/Gdi.h"
#include "scan/Scanner.h"
#include "view/ViewLayout.h"

// The page that `pageIndex` names in a loaded book (0 for page 1), or null: the title page.
CBookPage* PageOfBook(Book* book, int pageIndex);

// Draws the view of `book` at `pageIndex` (-1 for the title page) in a client area of the
// given rectangle: "No book loaded", the title page or the page, its picture fitted into
// `fit` when there is one, the page and its title drawn at `scale` (small and large measured
// at its text scale). With `mark`, switch access's scan mark stands round the choice: the Next
// or Prev button, where the buttons stand with switch access, or the caption (the title) for
// Read. With `waitingFor`, a page that does not hold its picture yet is drawn waiting for a
// picture of that size (see DrawPage).
void DrawView(CDC* pDC, const CRect& client, Book& book, int pageIndex, const TEXTMETRIC& small,
              const TEXTMETRIC& large, const PageFit* fit = nullptr, const PageScale& scale = {},
              std::optional<scan::Choice> mark = std::nullopt,
              std::optional<CSize> waitingFor = std::nullopt);

// The scan mark round `box`: a frame scan::kMarkWidth wide, scan::kMarkGap outside the box, both
// scaled with the page, and kept within `client`.
void DrawSwitchMark(CDC* pDC, const CRect& client, const CRect& box, double pageScale);
