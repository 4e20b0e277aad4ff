#include "page/PageCaption.h"

#include <algorithm>

namespace {
constexpr char kWordSeparator = ':';
}

CPageCaption::CPageCaption(const CString& text) {
    SetText(text);
}

void CPageCaption::SetText(std::string_view text) {
    const size_t separators =
        static_cast<size_t>(std::count(text.begin(), text.end(), kWordSeparator));
    m_words.RemoveAll();
    m_words.Reserve(separators + 1, text.size() - separators);
    size_t start = 0;
    for (size_t word = 0; word <= separators; ++word) {
        const size_t end = std::min(text.find(kWordSeparator, start), text.size());
        m_words.Add(text.substr(start, end - start));
        start = end + 1;
    }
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
