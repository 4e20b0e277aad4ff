#include "page/PageCaption.h"

namespace {
constexpr char kWordSeparator = ':';
}

CPageCaption::CPageCaption(const CString& text) {
    int colons = 0;
    for (int at = text.Find(kWordSeparator); at >= 0; at = text.Find(kWordSeparator, at + 1))
        ++colons;
    m_words.SetSize(colons + 1);
    int start = 0;
    for (int word = 0; word < colons; ++word) {
        const int colon = text.Find(kWordSeparator, start);
        m_words[word] = text.Mid(start, colon - start);
        start = colon + 1;
    }
    m_words[colons] = text.Mid(start);
    m_nWords = m_words.GetSize();
}

void CPageCaption::SetText(const CString& text) {
    CPageCaption cut(text);
    m_nWords = cut.m_nWords;
    m_words = std::move(cut.m_words);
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
