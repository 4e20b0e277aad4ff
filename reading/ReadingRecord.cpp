/*
 * Turns what the view shows into CSV rows and appends them to the record one at a time. ShownOf
 * takes a snapshot, Row formats it and AppendRow stores it. CReadingRecord keeps the last
 * snapshot, so a repaint that shows nothing new adds no row. Spoken and Heard replace that
 * snapshot too, which keeps the repaint after them quiet.
 */
#include "reading/ReadingRecord.h"

#include <cstdio>
#include <string>

#include "book/BookText.h"
#include "platform/DateTime.h"
#include "platform/StdioFile.h"
#include "reading/Csv.h"

namespace readingrecord {
namespace {

// A negative value becomes an empty field, so -1 (none) stays distinct from 0, the title page.
std::string Number(int value) {
    return value < 0 ? std::string() : std::to_string(value);
}

bool BeginsNewVisit(Event event) {
    return event == Event::Open || event == Event::Close;
}

} // namespace

const char* EventName(Event event) {
    switch (event) {
    case Event::Start:
        return "start";
    case Event::Open:
        return "open";
    case Event::Page:
        return "page";
    case Event::Word:
        return "word";
    case Event::Close:
        return "close";
    case Event::Exit:
        return "exit";
    case Event::Spoken:
        return "spoken";
    case Event::Heard:
        return "heard";
    case Event::Missed:
        return "missed";
    }
    return "";
}

Shown ShownOf(const Book* book, int pageIndex) {
    if (!book || book->m_bNoBook)
        return {};
    Shown shown;
    shown.book = book->m_strPath;
    const CBookPage* page = book->PageAt(pageIndex);
    // Index 4 gives page 5; an index without a page counts as the title page.
    shown.page = page ? pageIndex + 1 : 0;
    if (page && page->m_caption.m_nHighlight >= 0 &&
        page->m_caption.m_nHighlight < page->m_caption.m_words.GetSize())
        shown.word = page->m_caption.m_nHighlight;
    // The words that read-aloud says: the highlighted one, else the caption or the title.
    shown.text = shown.word >= 0 ? HighlightedWord(book, pageIndex) : PageText(book, pageIndex);
    return shown;
}

CString Row(const CString& time, const CString& reader, const Shown& shown, Event event) {
    // The fields must keep the column order of kHeader; nothing checks it.
    const std::string line =
        csv::Line({time.str(), reader.str(), shown.book.str(), Number(shown.page),
                   Number(shown.word), shown.text.str(), EventName(event)});
    return CString(line + "\n");
}

bool AppendRow(const CString& row) {
    // Line ends stay LF on every system.
    return platform::AppendWholeRow(kFileName, std::string(kHeader) + "\n", row.str());
}

void CReadingRecord::Write(Event event, const CString& reader, const Shown& shown) {
    if (!m_bOn)
        return;
    // A row that can't be written is dropped without a message: the reading goes on, and the
    // rows after it stand on lines of their own.
    static_cast<void>(AppendRow(
        Row(platform::LocalIsoTimestamp(platform::NowMilliseconds()), reader, shown, event)));
    // Forgetting the snapshot makes the next showing a page row, even for the same page of the
    // same book.
    if (BeginsNewVisit(event))
        m_lastShown.reset();
}

void CReadingRecord::Showing(const CString& reader, const Shown& shown) {
    // The snapshot is kept while off as well, so turning the record on in mid-page adds no row
    // until something changes.
    if (!m_bOn || shown.page < 0) {
        m_lastShown = shown;
        return;
    }
    if (m_lastShown && *m_lastShown == shown)
        return;
    // From word 2 to word 5 of page 3 is a word row, as is clearing the highlight; moving to page
    // 4 is a page row.
    const bool samePage =
        m_lastShown && m_lastShown->book == shown.book && m_lastShown->page == shown.page;
    Write(samePage ? Event::Word : Event::Page, reader, shown);
    // Kept even if the row was dropped, so it is not tried again.
    m_lastShown = shown;
}

// There is no comparison with the last snapshot: two calls for the same word give two rows.
void CReadingRecord::Spoken(const CString& reader, const Shown& shown) {
    if (m_bOn && shown.page >= 0)
        Write(Event::Spoken, reader, shown);
    m_lastShown = shown;
}

void CReadingRecord::Heard(const CString& reader, const Shown& shown) {
    if (m_bOn && shown.page >= 0)
        Write(Event::Heard, reader, shown);
    m_lastShown = shown;
}

} // namespace readingrecord
