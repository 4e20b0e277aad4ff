/*
 * Follows one run of the reader from Start to End, writing the reading log and the reading record
 * side by side as books are opened, shown, spoken and closed. Attach gives it the book and
 * document, which it holds by pointer, and Start must come before the other events since it reads
 * the user name that they carry. Open and End share one order: the leaving callback, then the
 * Close row, then the log, which may ask for feedback.
 */
#include "view/BookSession.h"

#include <filesystem>

#include "book/ChosenBook.h"
#include "platform/Settings.h"
#include "platform/WinApp.h"
#include "reading/ReadingLog.h"
#include "res/SettingsEntries.h"
#include "view/FeedbackDlg.h"

namespace {
// A new dialog for every closing record, so that each starts with "No Comments". Without it
// the log records the closing as when the dialog is cancelled.
int AskFeedback(CString& comment) {
    // Without an application there is no setting to read, and the dialog is shown. The comment is
    // filled in only on OK, so on a cancel the caller's text stays as it was.
    CWinApp* app = AfxGetApp();
    const settings::FlagEntry& ask = settings::kAskForFeedback;
    if (app && !settings::ValidFlag(ask, app->GetProfileInt(ask.section, ask.name, ask.absent)))
        return IDCANCEL;
    CFeedbackDlg dialog;
    const int result = dialog.DoModal();
    if (result == IDOK)
        comment = dialog.m_strComment;
    return result;
}

CString ReadUserName() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(settings::kUserName.section, settings::kUserName.name, "")
               : CString();
}

bool RecordIsOn() {
    CWinApp* app = AfxGetApp();
    const settings::FlagEntry& record = settings::kRecord;
    // Without an application the record stays off.
    return app && settings::ValidFlag(
                      record, app->GetProfileInt(record.section, record.name, record.absent));
}
} // namespace

void CBookSession::Attach(CDocument* document, Book* book) {
    m_pDocument = document;
    m_pBook = book;
}

const Book& CBookSession::LoadedBook() const {
    // An empty book stands in while none is attached, so callers can read from the result without
    // testing a pointer.
    static const Book noBook;
    return m_pBook ? *m_pBook : noBook;
}

readingrecord::Shown CBookSession::ShownAt(int pageIndex) const {
    return readingrecord::ShownOf(&LoadedBook(), pageIndex);
}

void CBookSession::Start(int pageIndex) {
    // The name and the switch must be set before the two writes below, which use them. Both are
    // read here once, so a setting changed later doesn't alter the rows of this session.
    m_strUserName = ReadUserName();
    m_record.SetOn(RecordIsOn());
    readinglog::WriteStartGroup(m_strUserName, m_timeStart);
    Record(readingrecord::Event::Start, pageIndex);
}

void CBookSession::SetListening(std::function<void()> showing, std::function<void()> leaving) {
    m_showing = std::move(showing);
    m_leaving = std::move(leaving);
}

void CBookSession::End(int pageIndex) {
    if (m_leaving)
        m_leaving();
    // Exit is written with or without a book, but Close only when one is loaded.
    if (!LoadedBook().m_bNoBook)
        Record(readingrecord::Event::Close, pageIndex);
    readinglog::WriteExitGroup(LoadedBook(), m_timeStart, m_timeBookOpened, AskFeedback);
    Record(readingrecord::Event::Exit, pageIndex);
}

bool CBookSession::Open(int pageIndex, const std::function<int()>& load) {
    // The record's close row is written first, beside the log of the book being left.
    if (m_leaving)
        m_leaving();
    if (!LoadedBook().m_bNoBook)
        Record(readingrecord::Event::Close, pageIndex);
    // The book being left is still in place up to here; load then brings in the next one and
    // returns 0 when it fails.
    const int loaded =
        readinglog::OpenBookWithLog(LoadedBook(), m_timeBookOpened, AskFeedback, load);
    if (!loaded)
        return false;
    // From here on LoadedBook is the new book, so the title, the Open row and the recent list all
    // speak of it.
    NameDocumentAfterBook();
    // The index -1 is the title page.
    Record(readingrecord::Event::Open, -1);
    if (CWinApp* app = AfxGetApp(); app && m_pBook)
        app->AddToRecentFileList(m_pBook->m_strPath.GetString());
    return true;
}

// Returns what LoadChosenBook gives, or 0 when no book is attached.
int CBookSession::LoadChosen(const CString& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Must be worked out before the current folder changes: "books/kite" read after moving into
    // "books" would point to "books/books/kite".
    const fs::path full = fs::absolute(fs::path(path.str()), error).lexically_normal();
    if (full.has_parent_path())
        fs::current_path(full.parent_path(), error);
    // A failure to change folder is passed over, as the full path doesn't depend on it.
    return m_pBook ? LoadChosenBook(*m_pBook, CString(full.string())) : 0;
}

std::vector<CString> CBookSession::RecentBooks() const {
    std::vector<CString> recent;
    if (CWinApp* app = AfxGetApp())
        for (int i = 0; i < app->RecentFiles().GetCount(); ++i)
            recent.push_back(app->RecentFiles()[i]);
    return recent;
}

void CBookSession::NameDocumentAfterBook() {
    if (!m_pDocument || !m_pBook)
        return;
    // Print jobs are named after the document: the book's title, else its file's name.
    const CString name =
        m_pBook->m_strTitle.IsEmpty()
            ? CString(std::filesystem::path(m_pBook->m_strPath.str()).filename().string())
            : m_pBook->m_strTitle;
    m_pDocument->SetTitle(name.GetString());
}

void CBookSession::Record(readingrecord::Event event, int pageIndex) {
    m_record.Write(event, m_strUserName, ShownAt(pageIndex));
}

void CBookSession::Showing(int pageIndex) {
    // The callback runs before the record is told of the page; an unset one is skipped, as with
    // m_leaving.
    if (m_showing)
        m_showing();
    m_record.Showing(m_strUserName, ShownAt(pageIndex));
}

void CBookSession::Spoken(int pageIndex) {
    m_record.Spoken(m_strUserName, ShownAt(pageIndex));
}

void CBookSession::Heard(int pageIndex) {
    m_record.Heard(m_strUserName, ShownAt(pageIndex));
}

void CBookSession::Missed(int pageIndex, int word) {
    readingrecord::Shown shown = ShownAt(pageIndex);
    const CBookPage* page = LoadedBook().PageAt(pageIndex);
    // A word outside the caption, or an index without a page, writes no row. In a caption of 4
    // words, 0 to 3 are accepted.
    if (!page || word < 0 || word >= page->m_caption.m_words.GetSize())
        return;
    // ShownAt describes the page as a whole; its word and text are replaced so that the row names
    // the one missed.
    shown.word = word;
    shown.text = page->m_caption.m_words.GetAt(word);
    m_record.Write(readingrecord::Event::Missed, m_strUserName, shown);
}
