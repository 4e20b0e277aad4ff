#pragma once
// Drawing a caption: centred lines of fixed slots measured in the highlight font, as many lines
// as the page's width needs, broken between words.

#include <vector>

#include "page/PageCaption.h"
#include "platform/Geometry.h"

class CDC;
struct TEXTMETRIC;

// Draws the caption's words with their top edge at y, centred in nWidth: every word keeps a
// slot as wide as the word and a blank in the highlight font, so the lines never reflow. A
// caption wider than nWidth wraps between words onto lines ptmLarge's tmHeight apart. ptmSmall
// and ptmLarge are the view's metrics of "Arial" at 36 and 42 points (times textScale); the
// highlighted word is raised by the difference of their ascents. textScale enlarges the
// caption's fonts. Returns the box of the caption's lines, from the raised highlight's top to
// the foot of a highlighted word on the last line; without words, an empty box at the middle
// of the first line.
CRect DrawCaption(CDC* pDC, const CPageCaption& caption, int y, int nWidth,
                  const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge, double textScale = 1.0);

// The words [first, end) that one line of the drawn caption holds.
struct CaptionLine {
    int first;
    int end;
};
// The lines the caption takes in nWidth: one when its slots fit, none without words.
std::vector<CaptionLine> CaptionLines(CDC* pDC, const CPageCaption& caption, int nWidth,
                                      double textScale = 1.0);
