/*
 * Works out how many leading words of a caption fit the first view, by laying the caption out in a
 * memory DC and comparing its lines with the rows left under the picture.
 */
#include "page/CaptionFit.h"

#include <algorithm>
#include <cmath>

#include "page/CaptionDrawing.h"
#include "page/FirstView.h"
#include "platform/Gdi.h"

int CaptionLinesOnFirstView(bool withPicture) {
    constexpr int floor = kFirstViewHeight - kPageButtonHeight;
    constexpr int line = kFirstViewLargeLineHeight;
    // A page without a picture draws a 0 x 0 one: its caption starts where a picture's would.
    const int picture =
        withPicture ? static_cast<int>(std::ceil(kFirstViewHeight * kLeastPictureShare)) : 0;
    // A picture takes 199 rows, 0.4 of 497 rounded up, and the gap below it 21.
    const int captionTop = kPictureTopRow + picture + line / 3;
    return std::max(1, (floor - captionTop) / line);
}

size_t WordsOnFirstView(const std::vector<std::string>& words, bool withPicture) {
    if (words.empty())
        return 0;
    // CPageCaption cuts its text at ":", so joining with it restores the same words.
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ":") + word;
    const CPageCaption caption{CString(text)};
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    const std::vector<CaptionLine> lines = CaptionLines(&memory, caption, kFirstViewWidth);
    memory.DeleteDC();
    const auto most = static_cast<size_t>(CaptionLinesOnFirstView(withPicture));
    if (lines.size() <= most)
        return words.size();
    // end is exclusive, so it is also the count of words up to there.
    return static_cast<size_t>(lines[most - 1].end);
}
