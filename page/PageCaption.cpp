#include "page/PageCaption.h"

#include <algorithm>

namespace {
constexpr char kWordSeparator = ':';
}

CPageCaption::CPageCaption(const CString& text) {
    SetText(text);
}

void CPageCaption::SetText(std::string_view text) {
    m_words.SetSize(static_cast<int>(std::count(text.begin(), text.end(), kWordSeparator)) + 1);
    size_t start = 0;
    for (int word = 0; word < m_words.GetSize(); ++word) {
        const size_t end = std::min(text.find(kWordSeparator, start), text.size());
        m_words[word] = CString(text.substr(start, end - start));
        start = end + 1;
    }
    m_nWords = m_words.GetSize();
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
