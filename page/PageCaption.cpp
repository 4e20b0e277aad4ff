#include "page/PageCaption.h"

namespace {
constexpr char kWordSeparator = ':';
}

CPageCaption::CPageCaption(const CString& text) {
    int start = 0;
    for (;;) {
        int colon = text.Find(kWordSeparator, start);
        if (colon < 0)
            break;
        m_words.Add(text.Mid(start, colon - start));
        start = colon + 1;
    }
    m_words.Add(text.Mid(start));
    m_nWords = m_words.GetSize();
}

void CPageCaption::SetText(const CString& text) {
    CPageCaption cut(text);
    m_nWords = cut.m_nWords;
    m_words = cut.m_words;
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
