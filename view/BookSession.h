#pragma once
// The reading view's book from opening to closing: loading it as File, Open does, naming the
// document after it, the recent-file list, and the log's and the record's rows about it.

#include <functional>
#include <vector>

#include "book/Book.h"
#include "platform/DateTime.h"
#include "platform/Document.h"
#include "reading/ReadingRecord.h"

class CBookSession {
public:
    // The view's document and its book, the session's one way to it.
    void Attach(CDocument* document, Book* book);
    Book* BookOf() const { return m_pBook; }
    // The attached book, or a book that isn't loaded when there is none.
    const Book& LoadedBook() const;
    const CString& UserName() const { return m_strUserName; }

    // The program's start, again at every File New: the reader's name, the log's start
    // entries, the record's start row.
    void Start(int pageIndex);
    // The program's end: the closing rows of the open book, the log's exit entries.
    void End(int pageIndex);

    // Loads a book through `load` (the open dialog and Book::Load, or Book::Load of a known
    // path; nonzero when a book loaded): the closing rows of the book shown at `pageIndex`
    // first, then, when a book loaded, the book-opened entries at its title page, the
    // document's name and the recent-file list. True when a book loaded.
    bool Open(int pageIndex, const std::function<int()>& load);

    // Book::Load of a book chosen by its path (the command line, the recent list, the shelf),
    // as after a confirmed open dialog: a full path, and the book's folder as the working
    // directory, where its pictures are found. Nonzero when it loaded; for Open.
    int LoadChosen(const CString& path);
    // The recent-file list, newest first.
    std::vector<CString> RecentBooks() const;

    // Listening's rows go before the session's own: `showing` is called before the rows of a
    // page shown, `leaving` before the closing rows of the book shown.
    void SetListening(std::function<void()> showing, std::function<void()> leaving);

    // A row of the reading record about what shows at `pageIndex`.
    void Record(readingrecord::Event event, int pageIndex);
    // After a repaint, and after the voice moved the highlight.
    void Showing(int pageIndex);
    void Spoken(int pageIndex);
    // After listening moved the highlight; and for a word not heard on a page being left.
    void Heard(int pageIndex);
    void Missed(int pageIndex, int word);

private:
    readingrecord::Shown ShownAt(int pageIndex) const;
    // The document takes the loaded book's name, which its print jobs carry.
    void NameDocumentAfterBook();

    std::function<void()> m_showing;
    std::function<void()> m_leaving;
    CDocument* m_pDocument = nullptr;
    Book* m_pBook = nullptr;
    readingrecord::CReadingRecord m_record;
    CString m_strUserName;
    COleDateTime m_timeStart;
    COleDateTime m_timeBookOpened;
};
