/*
 * Works out the view's scale from its client area, full screen and the text size, and keeps the
 * font metrics and the page buttons in step with it. Rescale is the centre: it takes the new
 * scale, measures the fonts if their scale changed, then sets the buttons' font and places. The
 * setters only keep or store a value, so a Rescale has to follow before it shows in the metrics
 * and buttons. The free functions hold the arithmetic, so that it can be used without a layout
 * object.
 */
#include "view/ViewLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/WinApp.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "scan/Scanner.h"

namespace {
constexpr int kSmallPointSize = 360;
constexpr int kLargePointSize = 420;
// The buttons' font when full screen enlarges them, before scaling; in the window they keep
// the window system's default.
constexpr int kButtonPointSize = 90;

int ReadSetting(const char* section, const char* entry, int absent) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(section, entry, absent) : absent;
}

void WriteSetting(const char* section, const char* entry, int value) {
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, entry, value);
}

CRect ClientOf(CWnd& view) {
    CRect client;
    view.GetClientRect(&client);
    return client;
}
} // namespace

// 360 tenths at a scale of 1.28 is 460.8 and gives 461.
int ScaledPointSize(int tenths, double scale) {
    return static_cast<int>(std::lround(tenths * scale));
}

// Finds the first size above `percent`, which needs kTextSizes in ascending order. A size that is
// not in the list moves to the next one that is.
int LargerTextSize(int percent) {
    const auto* larger = std::upper_bound(std::begin(kTextSizes), std::end(kTextSizes), percent);
    return larger == std::end(kTextSizes) ? percent : *larger;
}

// lower_bound finds the first size not below `percent`, so the entry before it is the nearest
// smaller one. Were the list 100, 125, 150, then 125 would give 100 and 130 would give 125.
int SmallerTextSize(int percent) {
    const auto* notSmaller =
        std::lower_bound(std::begin(kTextSizes), std::end(kTextSizes), percent);
    return notSmaller == std::begin(kTextSizes) ? percent : *std::prev(notSmaller);
}

void MeasureViewFonts(CDC* pDC, TEXTMETRIC& small, TEXTMETRIC& large, double textScale) {
    CFont smallFont;
    CFont largeFont;
    smallFont.CreatePointFont(ScaledPointSize(kSmallPointSize, textScale), kPageFace, pDC);
    largeFont.CreatePointFont(ScaledPointSize(kLargePointSize, textScale), kPageFace, pDC);
    // Only this first call returns the context's own font; it is selected back at the end so that
    // both fonts can be deleted.
    CFont* previous = pDC->SelectObject(&smallFont);
    pDC->GetTextMetrics(&small);
    pDC->SelectObject(&largeFont);
    pDC->GetTextMetrics(&large);
    pDC->SelectObject(previous);
    smallFont.DeleteObject();
    largeFont.DeleteObject();
}

void CreatePageButtons(CWnd& view, std::unique_ptr<CButton>& next, std::unique_ptr<CButton>& prev) {
    // Until the first size change "Prev" stands this far left of the right edge.
    constexpr int kPrevInitialOffset = 80;
    const CRect client = ClientOf(view);
    next = std::make_unique<CButton>();
    next->Create("Next", WS_CHILD | WS_VISIBLE,
                 CRect(client.right - kPageButtonWidth, client.bottom - kPageButtonHeight,
                       client.right, client.bottom),
                 &view, IDC_NEXT);
    prev = std::make_unique<CButton>();
    // The offset is more than a button's width, so a gap stays between the two: in a client area
    // 800 wide Next spans 750 to 800 and Prev 670 to 720.
    prev->Create("Prev", WS_CHILD | WS_VISIBLE,
                 CRect(client.right - kPageButtonWidth - kPrevInitialOffset,
                       client.bottom - kPageButtonHeight, client.right - kPrevInitialOffset,
                       client.bottom),
                 &view, IDC_PREV);
    next->SetAccessibleText("Next", "Next page");
    prev->SetAccessibleText("Prev", "Previous page");
}

int SwitchMarkRoom(double pageScale) {
    return ScaledLength(scan::kMarkWidth + scan::kMarkGap, pageScale);
}

CRect PageButtonRect(const CRect& client, double pageScale, bool next, bool switchAccess) {
    const int width = ScaledLength(kPageButtonWidth, pageScale);
    const int height = ScaledLength(kPageButtonHeight, pageScale);
    const int inset = switchAccess ? SwitchMarkRoom(pageScale) : 0;
    // Prev stands at the inset itself, which relies on a client area that starts at 0, as
    // GetClientRect gives it.
    const int left = next ? client.right - inset - width : inset;
    const int top = client.bottom - inset - height;
    return CRect(left, top, left + width, top + height);
}

PageFit FitAbovePageButtons(const CRect& client, double pageScale, bool switchAccess) {
    // The mark's room counts twice: once below the buttons, which stand in from the bottom edge by
    // it, and once above them for the mark's upper side.
    const int markRoom = switchAccess ? 2 * SwitchMarkRoom(pageScale) : 0;
    return PageFit{client.bottom - ScaledLength(kPageButtonHeight, pageScale) - markRoom};
}

PageScale ViewScale(const CRect& client, bool fullScreen, int textSize) {
    const double page = fullScreen ? FullScreenFactor(client.Width(), client.Height()) : 1.0;
    // The text size multiplies the page's scale: full screen at 1280 by 960 gives a page scale of
    // 1.6, and twice the normal text size then gives a text scale of 3.2.
    return PageScale{page, page * textSize / kNormalTextSize};
}

void CViewLayout::Load() {
    using settings::kFitPictures;
    using settings::kTextSize;
    m_bFitPictures = settings::ValidFlag(
        kFitPictures, ReadSetting(kFitPictures.section, kFitPictures.name, kFitPictures.absent));
    m_nTextSize = settings::ValidInt(
        kTextSize, ReadSetting(kTextSize.section, kTextSize.name, kTextSize.byDefault));
    // Makes the next Rescale measure the fonts even if the scale comes out the same.
    m_bMeasured = false;
}

void CViewLayout::Rescale(CWnd& view, CButton* next, CButton* prev) {
    const CRect client = ClientOf(view);
    const PageScale scale = ViewScale(client, m_bFullScreen, m_nTextSize);
    // Both comparisons need the scale of the last call, so they come before it is overwritten.
    const bool textChanged = !m_bMeasured || scale.text != m_metrics.scale.text;
    const bool pageChanged = scale.page != m_metrics.scale.page;
    m_metrics.scale = scale;
    if (textChanged) {
        Measure(view, scale.text, m_metrics);
        m_bMeasured = true;
    }
    // The metrics are needed before the buttons exist, so only the rest is left out without them.
    if (!next || !prev)
        return;
    if (pageChanged)
        SetButtonFont(*next, *prev);
    // An empty client area, as a minimized window has, leaves the buttons where they are.
    if (client.bottom <= 0 || client.right <= 0)
        return;
    for (const bool isNext : {true, false}) {
        const CRect place = PageButtonRect(client, scale.page, isNext, m_bSwitchAccess);
        (isNext ? next : prev)
            ->MoveWindow(place.left, place.top, place.Width(), place.Height(), TRUE);
    }
}

void CViewLayout::SetButtonFont(CButton& next, CButton& prev) {
    m_buttonFont.DeleteObject();
    if (m_metrics.scale.page != 1.0)
        m_buttonFont.CreatePointFont(ScaledLength(kButtonPointSize, m_metrics.scale.page),
                                     kPageFace);
    // At a page scale of 1 no font is made, and null puts the buttons back to the default font.
    CFont* font = m_buttonFont.Font() ? &m_buttonFont : nullptr;
    next.SetFont(font);
    prev.SetFont(font);
}

// Without a device context the metrics passed in stay as they were.
void CViewLayout::Measure(CWnd& view, double textScale, PageMetrics& metrics) const {
    CDC* pDC = view.GetDC();
    if (!pDC)
        return;
    MeasureViewFonts(pDC, metrics.small, metrics.large, textScale);
    view.ReleaseDC(pDC);
}

int CViewLayout::TextSizeAfter(UINT command) const {
    switch (command) {
    case ID_VIEW_LARGER_TEXT:
        return LargerTextSize(m_nTextSize);
    case ID_VIEW_SMALLER_TEXT:
        return SmallerTextSize(m_nTextSize);
    case ID_VIEW_NORMAL_TEXT:
        return kNormalTextSize;
    default:
        // Another command keeps the current size, which SetTextSize then reports as no change.
        return m_nTextSize;
    }
}

// Nothing is measured here: the metrics keep the old size until the next Rescale.
bool CViewLayout::SetTextSize(int percent) {
    if (percent == m_nTextSize)
        return false;
    m_nTextSize = percent;
    WriteSetting(settings::kTextSize.section, settings::kTextSize.name, percent);
    return true;
}

void CViewLayout::ToggleFitPictures() {
    m_bFitPictures = !m_bFitPictures;
    WriteSetting(settings::kFitPictures.section, settings::kFitPictures.name,
                 m_bFitPictures ? 1 : 0);
}

PageFit CViewLayout::ScreenFit(const CRect& client) const {
    // Uses the scale kept by the last Rescale, not one worked out from `client`.
    return FitAbovePageButtons(client, m_metrics.scale.page, m_bSwitchAccess);
}

PageMetrics CViewLayout::PrintMetrics(CWnd& view, const CRect& client) const {
    // Works on a copy, so that printing leaves the screen's metrics alone. The text scales differ
    // only when full screen has enlarged the page, and only then are the fonts measured again.
    PageMetrics printed = m_metrics;
    printed.scale = ViewScale(client, false, m_nTextSize);
    // A printed view pixel is a screen pixel, so the screen's metrics serve for paper.
    if (printed.scale.text != m_metrics.scale.text)
        Measure(view, printed.scale.text, printed);
    return printed;
}
