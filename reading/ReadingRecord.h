#pragma once
// The reading record "dededu-events.csv": when the reader has turned it on, one CSV row for
// every moment of reading (the program's start and exit, a book opened and closed, a page
// shown, the highlight moved by the reader or by the voice), appended in the working directory of
// the moment, beside the reading log. Each row opens, writes and closes the file, so that a
// program killed later loses nothing already recorded, and goes in one write, so that it is
// there whole or not at all; a row that can't be written (a pipe or a link under the record's
// name, a full disk) is dropped silently.

#include <optional>

#include "book/Book.h"
#include "platform/String.h"

namespace readingrecord {

constexpr const char* kFileName = "dededu-events.csv";
constexpr const char* kHeader = "time,reader,book,page,word,text,event";

// Spoken: the highlight moved by reading along, as the voice reached the word. Heard: the
// highlight moved by listening, as the reader's voice was heard reading the word. Missed: a
// word not heard on a page left after others were.
enum class Event { Start, Open, Page, Word, Close, Exit, Spoken, Heard, Missed };
const char* EventName(Event event);

// What the view shows at one moment.
struct Shown {
    CString book;  // the book's full path; empty when no book is loaded
    int page = -1; // 0 for the title page, 1 ... n for a page, -1 when no book is loaded
    int word = -1; // the highlighted word's index, -1 for none
    CString text;  // the highlighted word, else the page's caption or the title

    bool operator==(const Shown&) const = default;
};

// What `book` shows at `pageIndex` (the view's index: -1 for the title page, 0 for page 1).
Shown ShownOf(const Book* book, int pageIndex);

// One row of the record with its line end.
CString Row(const CString& time, const CString& reader, const Shown& shown, Event event);

// Appends the row to the record in the working directory, with the header first when the file
// is new or empty. False when it could not be written whole.
[[nodiscard]] bool AppendRow(const CString& row);

// The view's record: writes nothing while off.
class CReadingRecord {
public:
    void SetOn(bool on) { m_bOn = on; }

    // A row for the event, stamped now.
    void Write(Event event, const CString& reader, const Shown& shown);
    // After a repaint: a page row when another page (or the title page) shows, or when the
    // last row said that a reading ended or opened; a word row when only the highlight moved.
    void Showing(const CString& reader, const Shown& shown);
    // After the voice moved the highlight: a spoken row, and nothing more for that showing.
    void Spoken(const CString& reader, const Shown& shown);
    // After listening moved the highlight: a heard row, and nothing more for that showing.
    void Heard(const CString& reader, const Shown& shown);

private:
    bool m_bOn = false;
    // What the last page or word row said, or nothing when the next showing is a new visit.
    std::optional<Shown> m_lastShown;
};

} // namespace readingrecord
