#pragma once
// What a book says at a page index: to assistive technology a name (the book's title,
// "Page N of M" or "No book loaded") and a description (the caption, with the highlighted word
// named after it); aloud, the title or the caption and each newly highlighted word. The reading
// view, its voice and the reading record all say the same.

#include "book/Book.h"
#include "platform/String.h"

struct ShownText {
    CString name;
    CString description;
};

// The text for `book` (null before the view knows its document) at page index `page` (-1 for
// the title page), following what the view draws: a page index that names no page shows the
// title page. A caption reads its words joined by blanks, then ", highlighted: " and the
// highlighted word when one is highlighted: "The red kite, highlighted: kite".
ShownText AccessibleText(const Book* book, int page);

// What is said when page index `page` of `book` shows: the title on the title page, the
// caption's words joined by single spaces on a page, nothing without a book.
CString PageText(const Book* book, int page);

// The highlighted word of that page; empty on the title page and without a book.
CString HighlightedWord(const Book* book, int page);
