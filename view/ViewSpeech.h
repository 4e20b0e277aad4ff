#pragma once
// What the reading view says to assistive technology about what it shows: a name (the book's
// title, "Page N of M" or "No book loaded") and a description (the caption, with the
// highlighted word named after it).

#include "book/Book.h"
#include "platform/String.h"

struct ViewSpeech {
    CString name;
    CString description;
};

// The speech for `book` (null before the view knows its document) at page index `page` (-1 for
// the title page), following what the view draws: a page index that names no page shows the
// title page. A caption reads its words joined by blanks, then ", highlighted: " and the
// highlighted word when one is highlighted: "The red kite, highlighted: kite".
ViewSpeech AccessibleText(const Book* book, int page);

// The caption's words joined by blanks; empty words (from "::") are blank gaps on the line,
// passed over.
CString CaptionWords(const CPageCaption& caption);
