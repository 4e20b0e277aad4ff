// Drawing a caption: one centred line of fixed slots measured in the highlight font.

#include <vector>

#include "page/PageCaption.h"
#include "platform/Gdi.h"

namespace {

constexpr const char* kCaptionFace = "Arial";
constexpr int kWordPointSize = 200;      // tenths of a point
constexpr int kHighlightPointSize = 280; // tenths of a point

int TextWidth(CDC* pDC, const CString& text) {
    SIZE size{0, 0};
    pDC->GetTextExtentPoint32(text.GetString(), text.GetLength(), &size);
    return size.cx;
}

} // namespace

void CPageCaption::Draw(CDC* pDC, int y, int nWidth, const TEXTMETRIC* ptmSmall,
                        const TEXTMETRIC* ptmLarge) const {
    if (!pDC || !ptmSmall || !ptmLarge)
        return;
    CFont wordFont, highlightFont;
    wordFont.CreatePointFont(kWordPointSize, kCaptionFace, pDC);
    highlightFont.CreatePointFont(kHighlightPointSize, kCaptionFace, pDC);
    CFont* previousFont = pDC->SelectObject(&highlightFont);

    // Slot i runs from edges[i] to edges[i + 1]: the word and one blank in the highlight font,
    // whichever word is highlighted, so moving the highlight moves no word.
    const int words = m_words.GetSize();
    std::vector<int> edges(words + 1, 0);
    for (int i = 0; i < words; ++i)
        edges[i + 1] = edges[i] + TextWidth(pDC, m_words[i] + " ");
    const int lineLeft = (nWidth - edges[words]) / 2;

    // The raise comes from the view's 36- and 42-point metrics, not from the fonts drawn here.
    const int highlightTop = y + ptmSmall->tmAscent - ptmLarge->tmAscent;
    pDC->SelectObject(&wordFont);
    for (int i = 0; i < words; ++i) {
        const int slotLeft = lineLeft + edges[i];
        if (i == m_nHighlight) {
            pDC->SelectObject(&highlightFont);
            pDC->TextOut(slotLeft, highlightTop, m_words[i]);
            pDC->SelectObject(&wordFont);
        } else {
            const int slotWidth = edges[i + 1] - edges[i];
            pDC->TextOut(slotLeft + (slotWidth - TextWidth(pDC, m_words[i])) / 2, y, m_words[i]);
        }
    }

    pDC->SelectObject(previousFont);
    wordFont.DeleteObject();
    highlightFont.DeleteObject();
}
