#include "view/ViewSpeech.h"

namespace {

constexpr const char* kNoBook = "No book loaded";
constexpr const char* kHighlighted = ", highlighted: ";

// Empty words (from "::" in a caption) are passed over: they are blank gaps on the line.
CString CaptionText(const CPageCaption& caption) {
    CString text;
    for (int i = 0; i < caption.m_words.GetSize(); ++i) {
        const CString& word = caption.m_words.GetAt(i);
        if (word.IsEmpty())
            continue;
        if (!text.IsEmpty())
            text += ' ';
        text += word;
    }
    const int highlight = caption.m_nHighlight;
    if (highlight >= 0 && highlight < caption.m_words.GetSize() &&
        !caption.m_words.GetAt(highlight).IsEmpty())
        text += CString(kHighlighted) + caption.m_words.GetAt(highlight);
    return text;
}

} // namespace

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
