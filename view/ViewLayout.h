#pragma once
// How big the reading view draws its page: the scale for the client area (full screen scales the
// whole page, the text size the caption's and title's fonts), the fonts' metrics at that scale,
// the page buttons' font and place, and whether pictures are fitted. The view, its printing and
// tovaleen-tool render all lay a page out through these.

#include <memory>

#include "page/FirstView.h"
#include "page/PageFit.h"
#include "page/PageScale.h"
#include "platform/Button.h"
#include "platform/Gdi.h"
#include "res/SettingsEntries.h"

// The face of the page's text and of the page buttons in full screen.
inline constexpr const char* kPageFace = "Arial";

constexpr int kPageButtonWidth = 50;

// The text sizes of View, Larger Text and Smaller Text, in percent of the design's fonts.
using settings::kTextSizes;
inline constexpr int kNormalTextSize = settings::kTextSize.byDefault;
// The next text size up or down from `percent`; the largest and smallest stay as they are.
int LargerTextSize(int percent);
int SmallerTextSize(int percent);

// A font size in tenths of a point, scaled and rounded.
int ScaledPointSize(int tenths, double scale);

// Measures "Arial" at 36 and 42 points (times textScale) on `pDC`, the metrics that pages and
// captions read.
void MeasureViewFonts(CDC* pDC, TEXTMETRIC& small, TEXTMETRIC& large, double textScale = 1.0);

// With switch access the page buttons stand in from the client area's edges by the scan mark's
// width and gap, so that the mark fits round them: this many pixels at the page's scale.
int SwitchMarkRoom(double pageScale);
// Where the Next button (or Prev) stands in `client`: in the bottom corners, as much larger as
// the page is scaled, and in from the edges with switch access.
CRect PageButtonRect(const CRect& client, double pageScale, bool next, bool switchAccess);

// Makes the view's Next and Prev buttons, in the bottom right corner until the first Rescale.
void CreatePageButtons(CWnd& view, std::unique_ptr<CButton>& next, std::unique_ptr<CButton>& prev);

// The room a fitted page has in the client area: the caption ends above the page buttons' row,
// which is as much taller as the page is scaled, and with switch access above their scan mark.
PageFit FitAbovePageButtons(const CRect& client, double pageScale = 1.0, bool switchAccess = false);

// The scale of a page drawn in a client area of `client` at `textSize` percent: full screen
// scales the page by min(W / 800, H / 600).
PageScale ViewScale(const CRect& client, bool fullScreen, int textSize);

// What a page is drawn with: its scale and the 36- and 42-point metrics measured at it.
struct PageMetrics {
    PageScale scale;
    TEXTMETRIC small{};
    TEXTMETRIC large{};
};

// The reading view's layout, kept for its window. The stored Text Size and Fit Pictures are
// read once at Load and written when they change.
class CViewLayout {
public:
    void Load();

    const PageMetrics& Metrics() const { return m_metrics; }
    const TEXTMETRIC& Large() const { return m_metrics.large; }
    int TextSize() const { return m_nTextSize; }
    bool FullScreen() const { return m_bFullScreen; }
    bool FitPictures() const { return m_bFitPictures; }
    bool SwitchAccess() const { return m_bSwitchAccess; }

    // Takes the scale for `view`'s client area now, measuring the fonts again when their scale
    // changed, and puts the buttons (when made) in the bottom corners at that scale.
    void Rescale(CWnd& view, CButton* next, CButton* prev);
    void SetFullScreen(bool fullScreen) { m_bFullScreen = fullScreen; }
    // The text size that View, Larger Text, Smaller Text or Normal Text (`command`) gives.
    int TextSizeAfter(UINT command) const;
    // Switch access moves the buttons in from the edges, for the scan mark round them.
    void SetSwitchAccess(bool on) { m_bSwitchAccess = on; }
    // Stores a new text size; false when it is the size already shown.
    bool SetTextSize(int percent);
    void ToggleFitPictures();

    // The room a fitted picture has in `client` on screen.
    PageFit ScreenFit(const CRect& client) const;
    // A printed page takes the text size, but not full screen's scale.
    PageMetrics PrintMetrics(CWnd& view, const CRect& client) const;

private:
    void Measure(CWnd& view, double textScale, PageMetrics& metrics) const;
    void SetButtonFont(CButton& next, CButton& prev);

    PageMetrics m_metrics;
    int m_nTextSize = kNormalTextSize;
    bool m_bFullScreen = false;
    bool m_bFitPictures = false;
    bool m_bSwitchAccess = false;
    // The buttons' font in full screen, as much larger as the page.
    CFont m_buttonFont;
    bool m_bMeasured = false;
};
