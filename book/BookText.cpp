/*
 * Turns a page index into the words shown or spoken for it. The three public functions pass the
 * book through LoadedBook first, so a null book and one that failed to load are treated alike,
 * then ask PageAt for the page. The caption helpers build the text afresh on each call.
 */
#include "book/BookText.h"

namespace {

constexpr const char* kNoBook = "No book loaded";
constexpr const char* kHighlighted = ", highlighted: ";

// Empty words (from "::" in a caption) are passed over: they are blank gaps on the line.
CString CaptionWords(const CPageCaption& caption) {
    CString text;
    for (int i = 0; i < caption.m_words.GetSize(); ++i) {
        const CString& word = caption.m_words.GetAt(i);
        if (word.IsEmpty())
            continue;
        // Testing the text so far, not i, avoids a leading space when the first word is empty: "",
        // "red", "kite" gives "red kite".
        if (!text.IsEmpty())
            text += ' ';
        text += word;
    }
    return text;
}

CString HighlightedWordOf(const CPageCaption& caption) {
    const int highlight = caption.m_nHighlight;
    if (highlight < 0 || highlight >= caption.m_words.GetSize())
        return CString();
    return caption.m_words.GetAt(highlight);
}

CString CaptionText(const CPageCaption& caption) {
    CString text = CaptionWords(caption);
    const CString word = HighlightedWordOf(caption);
    if (!word.IsEmpty())
        text += CString(kHighlighted) + word;
    return text;
}

// A failed load may already have replaced the title or pages, so the flag decides, not the
// contents.
const Book* LoadedBook(const Book* book) {
    return book && !book->m_bNoBook ? book : nullptr;
}

} // namespace

ShownText AccessibleText(const Book* book, int page) {
    if (!LoadedBook(book))
        return {CString(kNoBook), CString()};
    const CBookPage* shown = book->PageAt(page);
    if (!shown)
        return {book->m_strTitle, CString()};
    CString name;
    name.Format("Page %d of %d", page + 1, book->m_nPages);
    return {name, CaptionText(shown->m_caption)};
}

CString PageText(const Book* book, int page) {
    if (!LoadedBook(book))
        return CString();
    const CBookPage* shown = book->PageAt(page);
    return shown ? CaptionWords(shown->m_caption) : book->m_strTitle;
}

CString HighlightedWord(const Book* book, int page) {
    const CBookPage* shown = LoadedBook(book) ? book->PageAt(page) : nullptr;
    return shown ? HighlightedWordOf(shown->m_caption) : CString();
}
