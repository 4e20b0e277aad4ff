#include "view/ViewSpeech.h"

namespace {

constexpr const char* kNoBook = "No book loaded";
constexpr const char* kHighlighted = ", highlighted: ";

CString CaptionText(const CPageCaption& caption) {
    CString text = CaptionWords(caption);
    const int highlight = caption.m_nHighlight;
    if (highlight >= 0 && highlight < caption.m_words.GetSize() &&
        !caption.m_words.GetAt(highlight).IsEmpty())
        text += CString(kHighlighted) + caption.m_words.GetAt(highlight);
    return text;
}

} // namespace

CString CaptionWords(const CPageCaption& caption) {
    CString text;
    for (int i = 0; i < caption.m_words.GetSize(); ++i) {
        const CString& word = caption.m_words.GetAt(i);
        if (word.IsEmpty())
            continue;
        if (!text.IsEmpty())
            text += ' ';
        text += word;
    }
    return text;
}

ViewSpeech AccessibleText(const Book* book, int page) {
    if (!book || book->m_bNoBook)
        return {CString(kNoBook), CString()};
    const CBookPage* shown = book->PageAt(page);
    if (!shown)
        return {book->m_strTitle, CString()};
    CString name;
    name.Format("Page %d of %d", page + 1, book->m_nPages);
    return {name, CaptionText(shown->m_caption)};
}
