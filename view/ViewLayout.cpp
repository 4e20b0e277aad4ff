#include "view/ViewLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Settings.h"
#include "platform/WinApp.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"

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

int ScaledPointSize(int tenths, double scale) {
    return static_cast<int>(std::lround(tenths * scale));
}

int LargerTextSize(int percent) {
    const auto* larger = std::upper_bound(std::begin(kTextSizes), std::end(kTextSizes), percent);
    return larger == std::end(kTextSizes) ? percent : *larger;
}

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
    CFont* previous = pDC->SelectObject(&smallFont);
    pDC->GetTextMetrics(&small);
    pDC->SelectObject(&largeFont);
    pDC->GetTextMetrics(&large);
    pDC->SelectObject(previous);
    smallFont.DeleteObject();
    largeFont.DeleteObject();
}

PageFit FitAbovePageButtons(const CRect& client, double pageScale) {
    return PageFit{client.bottom - ScaledLength(kPageButtonHeight, pageScale)};
}

PageScale ViewScale(const CRect& client, bool fullScreen, int textSize) {
    const double page = fullScreen ? FullScreenFactor(client.Width(), client.Height()) : 1.0;
    return PageScale{page, page * textSize / kNormalTextSize};
}

void CViewLayout::Load() {
    using settings::kFitPictures;
    using settings::kTextSize;
    m_bFitPictures = settings::ValidFlag(
        kFitPictures, ReadSetting(kFitPictures.section, kFitPictures.name, kFitPictures.absent));
    m_nTextSize = settings::ValidInt(
        kTextSize, ReadSetting(kTextSize.section, kTextSize.name, kTextSize.byDefault));
    m_bMeasured = false;
}

void CViewLayout::Rescale(CWnd& view, CButton* next, CButton* prev) {
    const CRect client = ClientOf(view);
    const PageScale scale = ViewScale(client, m_bFullScreen, m_nTextSize);
    const bool textChanged = !m_bMeasured || scale.text != m_metrics.scale.text;
    const bool pageChanged = scale.page != m_metrics.scale.page;
    m_metrics.scale = scale;
    if (textChanged) {
        Measure(view, scale.text, m_metrics);
        m_bMeasured = true;
    }
    if (!next || !prev)
        return;
    if (pageChanged)
        SetButtonFont(*next, *prev);
    if (client.bottom <= 0 || client.right <= 0)
        return;
    const int width = ScaledLength(kPageButtonWidth, scale.page);
    const int height = ScaledLength(kPageButtonHeight, scale.page);
    next->MoveWindow(client.right - width, client.bottom - height, width, height, TRUE);
    prev->MoveWindow(0, client.bottom - height, width, height, TRUE);
}

void CViewLayout::SetButtonFont(CButton& next, CButton& prev) {
    m_buttonFont.DeleteObject();
    if (m_metrics.scale.page != 1.0)
        m_buttonFont.CreatePointFont(ScaledLength(kButtonPointSize, m_metrics.scale.page),
                                     kPageFace);
    CFont* font = m_buttonFont.Font() ? &m_buttonFont : nullptr;
    next.SetFont(font);
    prev.SetFont(font);
}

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
        return m_nTextSize;
    }
}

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
    return FitAbovePageButtons(client, m_metrics.scale.page);
}

PageMetrics CViewLayout::PrintMetrics(CWnd& view, const CRect& client) const {
    PageMetrics printed = m_metrics;
    printed.scale = ViewScale(client, false, m_nTextSize);
    // A printed view pixel is a screen pixel, so the screen's metrics serve for paper.
    if (printed.scale.text != m_metrics.scale.text)
        Measure(view, printed.scale.text, printed);
    return printed;
}
