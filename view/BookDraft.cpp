/*
 * Builds and edits the draft of a book, and turns it into a request for the book writer. A draft
 * starts blank or from a loaded book, AddPictures, Remove and the moves change its pages, and
 * Request reads the result without changing it. Captions are held as typed while in the draft and
 * take the book's form only in Request.
 */
#include "view/BookDraft.h"

#include <filesystem>

#include "book/Book.h"
#include "imagekit/ImageKit.h"
#include "platform/StdioFile.h"
#include "writer/PictureNames.h"

namespace {

namespace fs = std::filesystem;

// Where typed words part: blanks and tabs. A ':' stays on its word, as the book keeps it.
constexpr const char* kTypedWordBreaks = " \t";
// Characters that a file name can't hold on one of the systems a book may be carried to.
constexpr const char* kNotInFileNames = "/\\:*?\"<>|";
constexpr const char* kUntitledStem = "Book";

// Day and month are not padded: 5 March 2024 gives "5/3/2024". A date that is not valid, or lies
// before year 1, becomes today's.
std::string DateText(const COleDateTime& date) {
    if (date.GetStatus() != COleDateTime::valid || date.GetYear() < 1)
        return bookwriter::TodayAsBookDate();
    return std::to_string(date.GetDay()) + "/" + std::to_string(date.GetMonth()) + "/" +
           std::to_string(date.GetYear());
}

// Why the reader can't take a picture, or empty when it can; its size when it can.
std::string WhyRefused(const std::string& file, DraftPage& page) {
    if (file.find_first_of("\r\n") != std::string::npos)
        return "its name holds a line break";
    // Comes before the picture is read, so that ReadPicture is handed regular files only.
    if (std::string why = platform::WhyNotRegularFile(file.c_str()); !why.empty())
        return why;
    const bookwriter::ReadablePicture picture = bookwriter::ReadPicture(file);
    if (picture.type == IMAGETYPE_NONE)
        return picture.tooLarge ? "it is larger than the reader takes"
                                : "it is not a readable picture";
    page.width = picture.width;
    page.height = picture.height;
    page.type = picture.type;
    return {};
}

} // namespace

CBookDraft CBookDraft::Blank(const std::string& readerName) {
    CBookDraft draft;
    draft.m_author = readerName.empty() ? bookwriter::kUnknownAuthor : readerName;
    draft.m_date = bookwriter::TodayAsBookDate();
    return draft;
}

// Unlike AddPictures, this keeps a page whose picture can't be read, so a loaded book loses no
// page or caption by being edited.
CBookDraft CBookDraft::FromBook(const Book& book) {
    CBookDraft draft;
    draft.m_title = book.m_strTitle.str();
    draft.m_author = book.m_strAuthor.str();
    draft.m_date = DateText(book.m_dtRevDate);
    const fs::path folder = fs::path(book.m_strPath.str()).parent_path();
    for (int index = 0; index < book.m_nPages; ++index) {
        const CBookPage* page = book.PageAt(index);
        if (!page)
            break;
        DraftPage drafted;
        const fs::path picture(page->m_strImageFile.str());
        // A relative picture name counts from the book's own folder, not from the current one.
        drafted.picture = (picture.is_absolute() ? picture : folder / picture).string();
        std::vector<std::string> words;
        for (int word = 0; word < page->m_caption.m_words.GetSize(); ++word)
            words.push_back(page->m_caption.m_words[word].str());
        drafted.caption = TypedCaptionFromWords(words);
        const bookwriter::ReadablePicture readable = bookwriter::ReadPicture(drafted.picture);
        drafted.width = readable.width;
        drafted.height = readable.height;
        drafted.type = readable.type;
        draft.m_pages.push_back(std::move(drafted));
    }
    return draft;
}

// A refused picture doesn't stop the rest. With 3 pages in the draft and three files of which the
// second is refused, first is 3, count is 2 and the new pages are 3 and 4, without a gap.
AddedPictures CBookDraft::AddPictures(const std::vector<std::string>& files) {
    AddedPictures added;
    added.first = m_pages.size();
    for (const std::string& file : files) {
        DraftPage page;
        std::error_code error;
        // Made absolute at once, so the page still finds its picture if the current folder changes
        // later.
        page.picture = fs::absolute(file, error).lexically_normal().string();
        const std::string why = WhyRefused(page.picture, page);
        if (!why.empty()) {
            added.refused.push_back({fs::path(file).filename().string(), why});
            continue;
        }
        page.caption = TypedCaptionFromWords(bookwriter::CaptionWordsOf(page.picture));
        m_pages.push_back(std::move(page));
        ++added.count;
    }
    return added;
}

bool CBookDraft::Remove(size_t page) {
    if (page >= m_pages.size())
        return false;
    m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(page));
    return true;
}

bool CBookDraft::MoveUp(size_t page) {
    if (page == 0 || page >= m_pages.size())
        return false;
    std::swap(m_pages[page - 1], m_pages[page]);
    return true;
}

bool CBookDraft::MoveDown(size_t page) {
    // Moving a page down is moving the next one up. The last page has no next one, so the size
    // test stops it.
    return page + 1 < m_pages.size() && MoveUp(page + 1);
}

bookwriter::BookRequest CBookDraft::Request(const std::string& out, bool replace) const {
    bookwriter::BookRequest request;
    request.out = out;
    request.title = m_title;
    request.author = m_author;
    request.date = m_date;
    // Always asks for copying; the flag "replace" is the caller's choice.
    request.copy = true;
    request.replace = replace;
    for (const DraftPage& page : m_pages)
        request.pages.push_back({page.picture, BookCaptionFromTyped(page.caption)});
    return request;
}

std::string BookCaptionFromTyped(const std::string& typed) {
    return bookwriter::BookCaption(bookwriter::BookWords(typed, kTypedWordBreaks));
}

std::string TypedCaptionFromWords(const std::vector<std::string>& words) {
    std::string typed;
    for (const std::string& word : words) {
        // Tests the text so far, not the position, so empty words at the start leave no blank in
        // front.
        if (!typed.empty())
            typed += ' ';
        typed += word;
    }
    return typed;
}

std::string BookFileStem(const std::string& title) {
    std::string stem = title;
    for (char& ch : stem)
        if (std::string_view(kNotInFileNames).find(ch) != std::string_view::npos ||
            static_cast<unsigned char>(ch) < 0x20)
            ch = '-';
    const size_t first = stem.find_first_not_of(' ');
    stem = first == std::string::npos ? std::string() : stem.substr(first);
    // On an empty stem the search gives npos, and npos + 1 wraps to 0, so the erase does nothing.
    stem.erase(stem.find_last_not_of(' ') + 1);
    // "." and ".." name folders, not files.
    if (stem.empty() || stem == "." || stem == "..")
        return kUntitledStem;
    return stem;
}
