/*
 * Turns the files found and the recent list into one ordered shelf, with a label for each book
 * from its header or its file name. Recent books form an unsorted block at the front, and
 * SortByLabel orders only what follows it. ArrangeShelf builds the list, and MarkNotLoading later
 * corrects a book whose header promised too much.
 */
#include "shelf/ShelfBooks.h"

#include <algorithm>
#include <set>

#include "book/Book.h"
#include "epub/Import.h"
#include "epub/Imported.h"
#include "epub/Peek.h"

namespace fs = std::filesystem;

namespace shelf {
namespace {

// The title from what a book's header needs alone; false when the book cannot load.
bool PeekTitle(const fs::path& path, CString& title) {
    if (!epub::IsEpubName(path.string()))
        return Book::PeekTitle(CString(path.string()), title) != 0;
    const platform::Result<std::string> epubTitle = epub::PeekTitle(path);
    if (!epubTitle.ok())
        return false; // greyed as "can't be opened"; opening it tells why
    title = CString(epubTitle.value());
    return true;
}

ShelfBook Catalogue(const fs::path& path, bool recent) {
    ShelfBook book{path, CString(), true, recent};
    CString title;
    book.loads = PeekTitle(path, title);
    // A book that loads but has an empty title also goes by its file name, so its tile has
    // something to show and say.
    book.label = book.loads && !title.IsEmpty() ? title : CString(path.filename().string());
    return book;
}

void SortByLabel(std::vector<ShelfBook>& books, const CCollator& collator) {
    const auto firstOther = std::find_if(books.begin(), books.end(),
                                         [](const ShelfBook& book) { return !book.recent; });
    // Equal labels fall back to the path, so two books of one title keep the same order at each
    // start.
    std::stable_sort(firstOther, books.end(), [&](const ShelfBook& a, const ShelfBook& b) {
        const int order = collator.Compare(a.label, b.label);
        return order != 0 ? order < 0 : a.path < b.path;
    });
}

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error) && !fs::is_directory(path, error);
}

// The books the reader imported beside the shelf's EPUBs: each EPUB stands for its own.
std::set<fs::path> ImportsBeside(const std::vector<BookFile>& found) {
    std::set<fs::path> imports;
    for (const BookFile& file : found) {
        if (!epub::IsEpubName(file.path.string()))
            continue;
        const fs::path book = epub::DefaultBookFor(file.path);
        if (epub::IsImportBeside(book, file.path))
            imports.insert(book);
    }
    return imports;
}

} // namespace

std::vector<ShelfBook> ArrangeShelf(const std::vector<BookFile>& found,
                                    const std::vector<CString>& recent, const CCollator& collator) {
    std::vector<ShelfBook> books;
    std::set<std::string> placed;
    for (const CString& file : recent) {
        // Found files come in this same form; without it one book spelt two ways would stand on
        // the shelf twice.
        const fs::path path(StoredFormOf(fs::path(file.str())).str());
        if (IsFile(path) && placed.insert(path.string()).second)
            books.push_back(Catalogue(path, true));
    }
    const std::set<fs::path> imports = ImportsBeside(found);
    // Recent b, a, b with a, b, c found gives b, a, c: the first mention wins. Imports are left
    // out only here, so one that was read recently still shows.
    for (const BookFile& file : found)
        if (!imports.count(file.path) && placed.insert(file.path.string()).second)
            books.push_back(Catalogue(file.path, false));
    SortByLabel(books, collator);
    return books;
}

void MarkNotLoading(std::vector<ShelfBook>& books, size_t index, const CCollator& collator) {
    if (index >= books.size())
        return;
    books[index].loads = false;
    books[index].label = CString(books[index].path.filename().string());
    // A recent book gets its new label but keeps its place, as the sort starts behind the recent
    // ones.
    SortByLabel(books, collator);
}

} // namespace shelf
