#include "book/Book.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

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

// A longer line is not read: it ends the load as a line without its tag would.
constexpr size_t kMaxLineLength = kBookMostLineBytes;
// Any failed block fails the load, so reading stops after this many of them.
constexpr int kMaxFailedBlocks = 10;
// The page number of a #PAGE value outside the int range: it names no page.
constexpr int kNoPage = 0;

// Reads the book's lines in order and counts them. Each line is a view into the file's
// buffer, valid until the next line is read.
class LineReader {
public:
    explicit LineReader(CStdioFile& file) : m_file(file) {}

    // The next line. Past the end of the file an empty one, and AtEnd() turns true; a line
    // too long to read gives an empty one too, and so does every line after it.
    std::string_view Next() {
        std::string_view line;
        if (m_atEnd || m_cutOff)
            return line;
        switch (m_file.ReadLine(line, kMaxLineLength)) {
        case CStdioFile::LineResult::Line:
            ++m_number;
            break;
        case CStdioFile::LineResult::End:
            m_atEnd = true;
            break;
        case CStdioFile::LineResult::TooLong:
            ++m_number;
            m_cutOff = true;
            break;
        }
        return line;
    }
    bool AtEnd() const { return m_atEnd; }
    // True once a line was too long: nothing after it is read.
    bool CutOff() const { return m_cutOff; }
    // Treats the line just read as one too long to read.
    void CutOffHere() { m_cutOff = true; }
    int Number() const { return m_number; }

private:
    CStdioFile& m_file;
    int m_number = 0;
    bool m_atEnd = false;
    bool m_cutOff = false;
};

// The value of a tagged line: what follows the first occurrence of the tag, after skipping
// the one character right behind it. Nothing when the tag does not occur.
std::optional<std::string_view> TagValue(std::string_view line, std::string_view tag) {
    const size_t at = line.find(tag);
    if (at == std::string_view::npos)
        return std::nullopt;
    const size_t valueStart = at + tag.size() + 1;
    return valueStart < line.size() ? line.substr(valueStart) : std::string_view();
}

bool IsCSpace(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// The number that starts the text, read as atoi reads it: white space, an optional sign and
// the digits up to the first other character; 0 without digits. Nothing when it lies
// outside the int range.
std::optional<int> ParseNumber(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && IsCSpace(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    // Large enough for INT_MIN's magnitude; one digit more is out of range at once.
    constexpr long long kMagnitudeLimit = -static_cast<long long>(std::numeric_limits<int>::min());
    long long magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > kMagnitudeLimit)
            return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// "day/month/year"; with a "/" missing the absent parts default and the date counts as bad.
// A part outside the int range reads as 0, which no valid date has.
bool ParseRevDate(std::string_view value, COleDateTime& date) {
    std::string_view day = "1", month = "1", year = "0000";
    bool complete = false;
    const size_t first = value.find('/');
    if (first != std::string_view::npos) {
        day = value.substr(0, first);
        const size_t second = value.find('/', first + 1);
        if (second != std::string_view::npos) {
            month = value.substr(first + 1, second - first - 1);
            year = value.substr(second + 1);
            complete = true;
        }
    }
    date.SetDateTime(ParseNumber(year).value_or(0), ParseNumber(month).value_or(0),
                     ParseNumber(day).value_or(0), 0, 0, 0);
    return complete;
}

void ShowMessage(const char* format, int number) {
    CString text;
    text.Format(format, number);
    AfxMessageBox(text, MB_ICONWARNING);
}

// Gives the page array `count` blank pages; false, the previous book's pages untouched, when
// there is no room for them. The previous book's pages go before the new ones take over. Where
// the array has room, its pages are blanked in place: their pictures are released and the room
// their strings took is kept, so that a book loaded after another does not free it all and
// take it again.
bool MakeBlankPages(std::vector<CBookPage>& pages, size_t count) {
    if (count > pages.capacity()) {
        try {
            std::vector<CBookPage> blankPages(count);
            pages.clear();
            pages = std::move(blankPages);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    for (size_t i = 0; i < std::min(count, pages.size()); ++i)
        pages[i] = CBookPage();
    pages.resize(count);
    pages.shrink_to_fit(); // after a longer book, only what this one needs is kept
    return true;
}

// The four header lines as read, before any page is made.
struct Header {
    CString title;
    CString author;
    COleDateTime revDate;
    int pageCount = 0;
};

// Reads the four header lines. False when a line lacks its tag or the page count is out of
// range, which ends the load; a bad date only records its error and reading goes on.
bool ParseHeader(Header& header, LineReader& lines, int& error, BookLoadTrace* trace) {
    const auto title = TagValue(lines.Next(), "#TITLE");
    if (!title) {
        error = kNoTitle;
        return false;
    }
    header.title = CString(*title);
    if (trace)
        trace->OnShownText(lines.Number(), *title);
    const auto author = TagValue(lines.Next(), "#AUTHOR");
    if (!author) {
        error = kNoAuthor;
        return false;
    }
    header.author = CString(*author);
    const auto date = TagValue(lines.Next(), "#REVDATE");
    if (!date) {
        error = kBadRevDate;
        return false;
    }
    if (!ParseRevDate(*date, header.revDate))
        error = kBadRevDate;
    const auto pages = TagValue(lines.Next(), "#PAGES");
    if (!pages) {
        error = kNoPageCount;
        return false;
    }
    const std::optional<int> count = ParseNumber(*pages);
    if (!count || *count < 0 || *count > Book::kMaxPages) {
        error = kNoPageCount;
        return false;
    }
    header.pageCount = *count;
    return true;
}

// Reads the four header lines into the book and makes its blank pages; false when the load
// ends there.
bool ReadHeader(Book& book, LineReader& lines, int& error, BookLoadTrace* trace) {
    // Each field read replaces the book's, as far as the header got.
    Header header{book.m_strTitle, book.m_strAuthor, book.m_dtRevDate};
    const bool complete = ParseHeader(header, lines, error, trace);
    book.m_strTitle = header.title;
    book.m_strAuthor = header.author;
    book.m_dtRevDate = header.revDate;
    if (!complete)
        return false;
    // A count that cannot be given to the page array is refused before anything is touched.
    if (!MakeBlankPages(book.m_Pages, static_cast<size_t>(header.pageCount))) {
        error = kNoPageCount;
        return false;
    }
    book.m_nPages = header.pageCount;
    return true;
}

// Reads one page block, the block-th (from 1); false when a line lacks its tag. `words`
// counts the caption words of the blocks read so far.
bool ReadPageBlock(Book& book, LineReader& lines, int block, int& error, size_t& words,
                   BookLoadTrace* trace) {
    const auto pageNumber = TagValue(lines.Next(), "#PAGE");
    if (!pageNumber) {
        error = kNoPageNumber;
        return false;
    }
    const int page = ParseNumber(*pageNumber).value_or(kNoPage);
    if (trace)
        trace->OnPageLine(lines.Number(), block, page);

    const auto image = TagValue(lines.Next(), "#IMAGE");
    if (!image) {
        error = kNoImage;
        return false;
    }
    // The image goes to the page that #PAGE names; a number that names none stores it nowhere.
    const bool stored = page >= 1 && page <= book.m_nPages;
    if (stored)
        book.m_Pages[static_cast<size_t>(page - 1)].m_strImageFile = CString(*image);
    if (trace)
        trace->OnImageLine(lines.Number(), page, *image, stored);

    const auto caption = TagValue(lines.Next(), "#CAPTION");
    if (!caption) {
        error = kNoCaption;
        return false;
    }
    const size_t captionWords = CPageCaption::WordCount(*caption);
    if (captionWords > Book::kMaxCaptionWords - words) {
        lines.CutOffHere();
        error = kNoCaption;
        return false;
    }
    words += captionWords;
    // The caption goes to the page at the block's position.
    book.m_Pages[static_cast<size_t>(block - 1)].m_caption.SetText(*caption);
    if (trace)
        trace->OnShownText(lines.Number(), *caption);
    return true;
}

// After a failed block: whether any block after it is still worth reading.
bool ReadingGoesOn(const LineReader& lines, int error, int failedBlocks) {
    // Past the end of the file every further block would fail the same way, each with its own
    // message box: the first block that finds the end instead of its #PAGE line is the last.
    const bool pastTheEnd = error == kNoPageNumber && lines.AtEnd();
    return failedBlocks < kMaxFailedBlocks && !lines.CutOff() && !pastTheEnd;
}

} // namespace

Book::~Book() {
    // The pictures on their way stop coming first; the pages go next, then the strings.
    m_pComing.reset();
    m_Pages.clear();
}

int Book::PeekTitle(const CString& path, CString& title) {
    CStdioFile file;
    if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText))
        return 0;
    LineReader lines(file);
    Header header;
    int error = kNoError;
    const bool complete = ParseHeader(header, lines, error, nullptr);
    file.Close();
    title = header.title;
    return complete && error == kNoError ? 1 : 0;
}

int Book::Load(const CString& path, BookLoadTrace* trace) {
    m_pComing.reset();
    m_bNoBook = TRUE;
    int error = kNoError;

    CStdioFile file;
    if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText)) {
        AfxMessageBox("Can't open book", MB_ICONWARNING);
        return 0;
    }
    m_strPath = path;
    m_strBookFile = path;
    LineReader lines(file);

    if (ReadHeader(*this, lines, error, trace)) {
        int failedBlocks = 0;
        size_t words = 0;
        for (int block = 1; block <= m_nPages; ++block) {
            if (ReadPageBlock(*this, lines, block, error, words, trace))
                continue;
            ShowMessage("Error on page %d", block);
            if (!ReadingGoesOn(lines, error, ++failedBlocks))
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
