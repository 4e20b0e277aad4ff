#pragma once
// What the reading view says about what it shows: to assistive technology a name (the book's
// title, "Page N of M" or "No book loaded") and a description (the caption, with the
// highlighted word named after it); aloud, the title or the caption and each newly
// highlighted word.

#include "book/Book.h"
#include "platform/Settings.h"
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

namespace readaloud {

// The settings of read-aloud, shared by the reader and its tool.
inline constexpr const char* kSection = kSettingsSection;
inline constexpr const char* kEntry = "Read Aloud";
inline constexpr const char* kVoiceEntry = "Voice";
inline constexpr const char* kRateEntry = "Rate";
inline constexpr const char* kNeedsEngine =
    "Read Aloud needs a speech engine: install speech-dispatcher";
// Reading along: each page read aloud with the highlight following the voice, and after the
// last word and a pause of this many seconds (0: never) the next page.
inline constexpr const char* kReadAlongEntry = "Read Along";
inline constexpr const char* kTurnEntry = "Turn Pages After";
inline constexpr int kMaxTurnSeconds = 3600;
// The status bar's note when a page is left unread, with the language's name.
inline constexpr const char* kNoVoiceFormat = "No voice reads %s";

// A stored "Turn Pages After": whole seconds from 0 to kMaxTurnSeconds; 0 for anything else.
int TurnSecondsOf(int stored);

// What is said when the view shows page index `page` of `book`: the title on the title page,
// the caption's words joined by single spaces on a page, nothing without a book.
CString PageText(const Book* book, int page);

// The highlighted word of that page; empty on the title page and without a book.
CString HighlightedWord(const Book* book, int page);

// A speech rate as stored: a decimal number from -1 (slowest) to 1; false for anything else.
bool ParseRate(const CString& text, double& rate);

} // namespace readaloud
