// Drawing a caption: one centred line of fixed slots measured in the highlight font.

#include <vector>

#include "page/PageCaption.h"
#include "platform/Gdi.h"
#include "platform/Script.h"

namespace {

constexpr const char* kCaptionFace = "Arial";
constexpr int kWordPointSize = 200;      // tenths of a point
constexpr int kHighlightPointSize = 280; // tenths of a point

int TextWidth(CDC* pDC, const CString& text) {
    SIZE size{0, 0};
    pDC->GetTextExtentPoint32(text.GetString(), text.GetLength(), &size);
    return size.cx;
}

// The caption reads the way its first strong character reads, wherever in its words that is.
bool ReadsRightToLeft(const CStringArray& words) {
    CString text;
    for (int i = 0; i < words.GetSize(); ++i)
        text += words[i] + " ";
    return platform::IsRightToLeft(text);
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
    // A right-to-left caption puts its first slot at the right end of the same line, and each
    // word's blank, which follows it in reading order, at the word's left.
    const bool rightToLeft = ReadsRightToLeft(m_words);
    auto slotLeft = [&](int i) {
        return lineLeft + (rightToLeft ? edges[words] - edges[i + 1] : edges[i]);
    };

    // The raise comes from the view's 36- and 42-point metrics, not from the fonts drawn here.
    const int highlightTop = y + ptmSmall->tmAscent - ptmLarge->tmAscent;
    pDC->SelectObject(&wordFont);
    for (int i = 0; i < words; ++i) {
        const int slotWidth = edges[i + 1] - edges[i];
        if (i == m_nHighlight) {
            pDC->SelectObject(&highlightFont);
            const int blank = rightToLeft ? slotWidth - TextWidth(pDC, m_words[i]) : 0;
            pDC->TextOut(slotLeft(i) + blank, highlightTop, m_words[i]);
            pDC->SelectObject(&wordFont);
        } else {
            pDC->TextOut(slotLeft(i) + (slotWidth - TextWidth(pDC, m_words[i])) / 2, y, m_words[i]);
        }
    }

    pDC->SelectObject(previousFont);
    wordFont.DeleteObject();
    highlightFont.DeleteObject();
}
