#include "page/CaptionDrawing.h"

#include <algorithm>
#include <cmath>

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

// The caption's two fonts for one drawing pass, the highlight font selected into the DC until
// the pass ends.
class CaptionFonts {
public:
    CaptionFonts(CDC* pDC, double textScale) : m_pDC(pDC) {
        m_word.CreatePointFont(static_cast<int>(std::lround(kWordPointSize * textScale)),
                               kCaptionFace, pDC);
        m_highlight.CreatePointFont(static_cast<int>(std::lround(kHighlightPointSize * textScale)),
                                    kCaptionFace, pDC);
        m_pPrevious = pDC->SelectObject(&m_highlight);
    }
    ~CaptionFonts() {
        m_pDC->SelectObject(m_pPrevious);
        m_word.DeleteObject();
        m_highlight.DeleteObject();
    }
    CaptionFonts(const CaptionFonts&) = delete;
    CaptionFonts& operator=(const CaptionFonts&) = delete;

    void SelectWord() { m_pDC->SelectObject(&m_word); }
    void SelectHighlight() { m_pDC->SelectObject(&m_highlight); }

private:
    CDC* m_pDC;
    CFont m_word;
    CFont m_highlight;
    CFont* m_pPrevious = nullptr;
};

// Slot i runs from edges[i] to edges[i + 1]: the word and one blank in the highlight font,
// whichever word is highlighted, so moving the highlight moves no word. The highlight font is
// selected.
std::vector<int> SlotEdges(CDC* pDC, const CStringArray& words) {
    std::vector<int> edges(words.GetSize() + 1, 0);
    for (int i = 0; i < words.GetSize(); ++i)
        edges[i + 1] = edges[i] + TextWidth(pDC, words[i] + " ");
    return edges;
}

// Each line takes as many words as fit in `width`; a word wider than that on its own takes a
// line of its own. A caption that fits is the design's one line.
std::vector<CaptionLine> BreakLines(const std::vector<int>& edges, int width) {
    const int words = static_cast<int>(edges.size()) - 1;
    std::vector<CaptionLine> lines;
    for (int first = 0; first < words;) {
        int end = first + 1;
        while (end < words && edges[end + 1] - edges[first] <= width)
            ++end;
        lines.push_back({first, end});
        first = end;
    }
    return lines;
}

// A line is centred; a line wider than the page, a single long word, starts where reading
// starts and is cut at the other edge.
int LineLeft(int lineWidth, int width, bool rightToLeft) {
    if (lineWidth <= width || width <= 0)
        return (width - lineWidth) / 2;
    return rightToLeft ? width - lineWidth : 0;
}

} // namespace

std::vector<CaptionLine> CaptionLines(CDC* pDC, const CPageCaption& caption, int nWidth,
                                      double textScale) {
    if (!pDC)
        return {};
    CaptionFonts fonts(pDC, textScale);
    return BreakLines(SlotEdges(pDC, caption.m_words), nWidth);
}

CRect DrawCaption(CDC* pDC, const CPageCaption& caption, int y, int nWidth,
                  const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge, double textScale) {
    if (!pDC || !ptmSmall || !ptmLarge)
        return CRect(nWidth / 2, y, nWidth / 2, y);
    const CStringArray& words = caption.m_words;
    CaptionFonts fonts(pDC, textScale);
    const std::vector<int> edges = SlotEdges(pDC, words);
    // A right-to-left line puts its first slot at its right end, and each word's blank, which
    // follows it in reading order, at the word's left.
    const bool rightToLeft = ReadsRightToLeft(words);
    // The raise comes from the view's 36- and 42-point metrics, not from the fonts drawn here.
    const int raise = ptmSmall->tmAscent - ptmLarge->tmAscent;

    // The box reaches as low as a highlighted word on the last line would.
    TEXTMETRIC highlight{};
    pDC->GetTextMetrics(&highlight);
    const int foot = std::max(raise + static_cast<int>(highlight.tmHeight), 0);

    fonts.SelectWord();
    int top = y;
    CRect box(nWidth / 2, y + std::min(raise, 0), nWidth / 2, y + foot);
    for (const CaptionLine& line : BreakLines(edges, nWidth)) {
        const int lineWidth = edges[line.end] - edges[line.first];
        const int lineLeft = LineLeft(lineWidth, nWidth, rightToLeft);
        box.left = std::min<int>(box.left, lineLeft);
        box.right = std::max<int>(box.right, lineLeft + lineWidth);
        box.bottom = top + foot;
        for (int i = line.first; i < line.end; ++i) {
            const int slotWidth = edges[i + 1] - edges[i];
            const int slotLeft = lineLeft + (rightToLeft ? edges[line.end] - edges[i + 1]
                                                         : edges[i] - edges[line.first]);
            if (i == caption.m_nHighlight) {
                fonts.SelectHighlight();
                const int blank = rightToLeft ? slotWidth - TextWidth(pDC, words[i]) : 0;
                pDC->TextOut(slotLeft + blank, top + raise, words[i]);
                fonts.SelectWord();
            } else {
                pDC->TextOut(slotLeft + (slotWidth - TextWidth(pDC, words[i])) / 2, top, words[i]);
            }
        }
        top += ptmLarge->tmHeight;
    }
    return box;
}
