#pragma once
// A caption: its words, cut at every ":", and the one highlighted word.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/String.h"

class CDC;
struct TEXTMETRIC;

class CPageCaption : public CObject {
public:
    CPageCaption() = default;
    explicit CPageCaption(const CString& text);
    ~CPageCaption() override = default;
    // A caption moves with its page: its words are handed over, not copied.
    CPageCaption(const CPageCaption&) = default;
    CPageCaption& operator=(const CPageCaption&) = default;
    CPageCaption(CPageCaption&&) noexcept = default;
    CPageCaption& operator=(CPageCaption&&) noexcept = default;

    // How many words SetText makes of the text.
    static size_t WordCount(std::string_view text);

    // Replaces the words; the highlight index stays as it was, even past the new last word.
    void SetText(std::string_view text);
    void SetText(const CString& text) { SetText(std::string_view(text.str())); }
    void SetText(const char* text) { SetText(std::string_view(text ? text : "")); }
    // Forward, wrapping from the last word (or from no highlight) to the first.
    void NextWord();
    // Back, wrapping from the first word (or from no highlight) to the last.
    void PrevWord();

    // Draws the words whose top edge is y, centred in nWidth: every word keeps a slot as wide
    // as the word and a blank in the highlight font, so the lines never reflow. A caption
    // wider than nWidth wraps between words onto lines ptmLarge's tmHeight apart. ptmSmall and
    // ptmLarge are the view's metrics of "Arial" at 36 and 42 points (times textScale); the
    // highlighted word is raised by the difference of their ascents. textScale enlarges the
    // caption's fonts.
    void Draw(CDC* pDC, int y, int nWidth, const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge,
              double textScale = 1.0) const;

    // The words [first, end) that one line of the drawn caption holds.
    struct Line {
        int first;
        int end;
    };
    // The lines the caption takes in nWidth: one when its slots fit, none without words.
    std::vector<Line> Lines(CDC* pDC, int nWidth, double textScale = 1.0) const;

    int m_nHighlight = -1;
    int m_nWords = 0;
    CStringArray m_words;
};
