#include "book/Book.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Modal.h"
#include "platform/StdioFile.h"

namespace {

// Error numbers that the reader is told about.
enum BookError {
    kNoError = 0,
    kNoTitle = 1,
    kNoAuthor = 2,
    kBadRevDate = 3,
    kNoPageCount = 4,
    kNoPageNumber = 5,
    kNoImage = 6,
    kNoCaption = 7,
};

// Reads the book's lines in order and counts them.
class LineReader {
public:
    explicit LineReader(CStdioFile& file) : m_file(file) {}

    // The next line; past the end of the file an empty one, and AtEnd() turns true.
    CString Next() {
        CString line;
        if (m_file.ReadString(line))
            ++m_number;
        else
            m_atEnd = true;
        return line;
    }
    bool AtEnd() const { return m_atEnd; }
    int Number() const { return m_number; }

private:
    CStdioFile& m_file;
    int m_number = 0;
    bool m_atEnd = false;
};

// The value of a tagged line: what follows the first occurrence of the tag, after skipping
// the one character right behind it. False when the tag does not occur.
bool TagValue(const CString& line, const char* tag, CString& value) {
    int at = line.Find(tag);
    if (at < 0)
        return false;
    value = line.Mid(at + static_cast<int>(std::strlen(tag)) + 1);
    return true;
}

// "day/month/year"; with a "/" missing the absent parts default and the date counts as bad.
bool ParseRevDate(const CString& value, COleDateTime& date) {
    CString day = "1", month = "1", year = "0000";
    bool complete = false;
    int first = value.Find('/');
    if (first >= 0) {
        day = value.Left(first);
        int second = value.Find('/', first + 1);
        if (second >= 0) {
            month = value.Mid(first + 1, second - first - 1);
            year = value.Mid(second + 1);
            complete = true;
        }
    }
    date.SetDateTime(std::atoi(year), std::atoi(month), std::atoi(day), 0, 0, 0);
    return complete;
}

void ShowMessage(const char* format, int number) {
    CString text;
    text.Format(format, number);
    AfxMessageBox(text, MB_ICONWARNING);
}

// Reads the four header lines into the book. False when a line lacks its tag, which ends
// the load; a bad date only records its error and reading goes on.
bool ReadHeader(Book& book, LineReader& lines, int& error, BookLoadTrace* trace) {
    CString value;
    if (!TagValue(lines.Next(), "#TITLE", value)) {
        error = kNoTitle;
        return false;
    }
    book.m_strTitle = value;
    if (trace)
        trace->OnShownText(lines.Number(), value);
    if (!TagValue(lines.Next(), "#AUTHOR", value)) {
        error = kNoAuthor;
        return false;
    }
    book.m_strAuthor = value;
    if (!TagValue(lines.Next(), "#REVDATE", value)) {
        error = kBadRevDate;
        return false;
    }
    if (!ParseRevDate(value, book.m_dtRevDate))
        error = kBadRevDate;
    if (!TagValue(lines.Next(), "#PAGES", value)) {
        error = kNoPageCount;
        return false;
    }
    // A count that cannot be given to the page array is refused before anything is touched.
    const int count = std::atoi(value);
    if (count < 0 || count > Book::kMaxPages) {
        error = kNoPageCount;
        return false;
    }
    try {
        std::vector<CBookPage> pages(static_cast<size_t>(count));
        book.m_Pages.clear(); // the previous book's pages go before the new ones take over
        book.m_Pages = std::move(pages);
    } catch (const std::bad_alloc&) {
        error = kNoPageCount;
        return false;
    }
    book.m_nPages = count;
    return true;
}

// Reads one page block, the block-th (from 1); false when a line lacks its tag.
bool ReadPageBlock(Book& book, LineReader& lines, int block, int& error, BookLoadTrace* trace) {
    CString value;
    if (!TagValue(lines.Next(), "#PAGE", value)) {
        error = kNoPageNumber;
        return false;
    }
    const int page = std::atoi(value);
    if (trace)
        trace->OnPageLine(lines.Number(), block, page);

    if (!TagValue(lines.Next(), "#IMAGE", value)) {
        error = kNoImage;
        return false;
    }
    // The image goes to the page that #PAGE names; a number that names none stores it nowhere.
    const bool stored = page >= 1 && page <= book.m_nPages;
    if (stored)
        book.m_Pages[static_cast<size_t>(page - 1)].m_strImageFile = value;
    if (trace)
        trace->OnImageLine(lines.Number(), page, value, stored);

    if (!TagValue(lines.Next(), "#CAPTION", value)) {
        error = kNoCaption;
        return false;
    }
    // The caption goes to the page at the block's position.
    book.m_Pages[static_cast<size_t>(block - 1)].m_caption.SetText(value);
    if (trace)
        trace->OnShownText(lines.Number(), value);
    return true;
}

} // namespace

Book::~Book() {
    // The pages go first, then the strings.
    m_Pages.clear();
}

int Book::Load(const CString& path, BookLoadTrace* trace) {
    m_bNoBook = TRUE;
    int error = kNoError;

    CStdioFile file;
    if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText)) {
        AfxMessageBox("Can't open book", MB_ICONWARNING);
        return 0;
    }
    m_strPath = path;
    LineReader lines(file);

    if (ReadHeader(*this, lines, error, trace)) {
        for (int block = 1; block <= m_nPages; ++block) {
            if (ReadPageBlock(*this, lines, block, error, trace))
                continue;
            ShowMessage("Error on page %d", block);
            // Past the end of the file every further block would fail the same way, each with
            // its own message box: the first block that finds the end instead of its #PAGE
            // line is the last one read.
            if (error == kNoPageNumber && lines.AtEnd())
                break;
        }
    }
    file.Close();

    if (error != kNoError) {
        m_bNoBook = TRUE;
        ShowMessage("Can't open book. Error Number %d", error);
        return 0;
    }
    m_bNoBook = FALSE;
    return 1;
}
