#pragma once
// A caption as a record: its words, cut at every ":", and the one highlighted word. Its
// drawing is page/CaptionDrawing.h.

#include <cstddef>
#include <string_view>

#include "platform/Object.h"
#include "platform/String.h"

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

    int m_nHighlight = -1;
    int m_nWords = 0;
    CStringArray m_words;
};
