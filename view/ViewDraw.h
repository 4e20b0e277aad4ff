#pragma once
// What the reading view draws, apart from its window: the reader's view paints through these,
// and so does tovaleen-tool render, so that both show the same pixels.

#include "book/Book.h"
#include "page/PageFit.h"
#include "page/PageScale.h"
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

// The text sizes of View, Larger Text and Smaller Text, in percent of the design's fonts.
inline constexpr int kTextSizes[] = {100, 125, 150, 200, 300};
inline constexpr int kNormalTextSize = 100;
// The next text size up or down from `percent`; the largest and smallest stay as they are.
int LargerTextSize(int percent);
int SmallerTextSize(int percent);
// A stored text size, or the normal size for one that is not among kTextSizes.
int KnownTextSize(int percent);

// Measures "Arial" at 36 and 42 points (times textScale) on `pDC`, the metrics that pages and
// captions read.
void MeasureViewFonts(CDC* pDC, TEXTMETRIC& small, TEXTMETRIC& large, double textScale = 1.0);

// The page that `pageIndex` names in a loaded book (0 for page 1), or null: the title page.
CBookPage* PageOfBook(Book* book, int pageIndex);

// The room a fitted page has in the client area: the caption ends above the page buttons' row,
// which is as much taller as the page is scaled.
PageFit FitAbovePageButtons(const CRect& client, double pageScale = 1.0);

// The scale of a page drawn in a client area of `client` at `textSize` percent: full screen
// scales the page by min(W / 800, H / 600).
PageScale ViewScale(const CRect& client, bool fullScreen, int textSize);

// Draws the view of `book` at `pageIndex` (-1 for the title page) in a client area of the
// given rectangle: "No book loaded", the title page or the page, its picture fitted into
// `fit` when there is one, the page and its title drawn at `scale` (small and large measured
// at its text scale).
void DrawView(CDC* pDC, const CRect& client, Book& book, int pageIndex, const TEXTMETRIC& small,
              const TEXTMETRIC& large, const PageFit* fit = nullptr, const PageScale& scale = {});
