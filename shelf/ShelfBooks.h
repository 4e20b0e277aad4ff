#pragma once
// The books on the shelf, in the order they stand: the recently read first, newest first,
// then every other book by its label.

#include <filesystem>
#include <vector>

#include "platform/Collation.h"
#include "platform/String.h"
#include "shelf/ShelfFolders.h"

namespace shelf {

struct ShelfBook {
    std::filesystem::path path;
    // The title; a book that does not load is labelled by its file name.
    CString label;
    bool loads = true;
    bool recent = false;
};

// The shelf from the book files found and the recent-file list (newest first). Only each book's
// header is read, telling nobody of problems; a recent file that is gone is left out.
std::vector<ShelfBook> ArrangeShelf(const std::vector<BookFile>& found,
                                    const std::vector<CString>& recent, const CCollator& collator);

// Marks a book found not to load after all and puts it in its new place among the books that
// are not recent.
void MarkNotLoading(std::vector<ShelfBook>& books, size_t index, const CCollator& collator);

} // namespace shelf
