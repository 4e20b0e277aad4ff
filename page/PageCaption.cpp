/*
 * Splits a caption into words at colons and steps a highlight index round them, -1 meaning none.
 */
#include "page/PageCaption.h"

#include <algorithm>

namespace {
constexpr char kWordSeparator = ':';
}

CPageCaption::CPageCaption(const CString& text) {
    SetText(text);
}

void CPageCaption::SetText(std::string_view text) {
    // n separators make n + 1 words, so "a:bc" gives 2 words and 3 characters, and empty text
    // gives one empty word.
    const size_t words = WordCount(text);
    size_t start = 0;
    m_words.Assign(words, text.size() - (words - 1), [&] {
        const size_t end = std::min(text.find(kWordSeparator, start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // After the last word this is text.size() + 1, where another substr would throw.
        start = end + 1;
        return word;
    });
    m_nWords = m_words.GetSize();
}

size_t CPageCaption::WordCount(std::string_view text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), kWordSeparator)) + 1;
}

void CPageCaption::NextWord() {
    if (m_nHighlight < m_nWords - 1)
        ++m_nHighlight;
    else
        m_nHighlight = 0;
}

void CPageCaption::PrevWord() {
    if (m_nHighlight > 0)
        --m_nHighlight;
    else
        m_nHighlight = m_nWords - 1;
}
