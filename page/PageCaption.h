#pragma once
// A caption: its words, cut at every ":", and the one highlighted word.

#include "platform/Object.h"
#include "platform/String.h"


class CPageCaption : public CObject {
public:
    CPageCaption() = default;
    explicit CPageCaption(const CString& text);
    ~CPageCaption() override = default;

    // Replaces the words; the highlight index stays as it was, even past the new last word.
    void SetText(const CString& text);
    // Forward, wrapping from the last word (or from no highlight) to the first.
    void NextWord();
    // Back, wrapping from the first word (or from no highlight) to the last.
    void PrevWord();

    int m_nHighlight = -1;
    int m_nWords = 0;
    CStringArray m_words;
};
