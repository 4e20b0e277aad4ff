#pragma once
// Where the bookshelf finds its books: ~/Books, the folders stored in the settings, and while
// no list of folders is stored, the sample books installed with the program.

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Settings.h"

namespace shelf {

// The endings of the files the shelf takes for books, lower case.
std::span<const std::string_view> BookExtensions();
bool HasBookExtension(const std::filesystem::path& file);

struct Folder {
    std::filesystem::path path;
    bool own; // the user's, not the installed samples
};

// ~/Books (when it exists), then each stored folder, then the installed samples while no list
// is stored.
std::vector<Folder> ShelfFolders(const CSettings& settings);
// The stored list of folders; empty when none is stored.
std::vector<CString> StoredFolders(const CSettings& settings, bool* stored = nullptr);
// The folder of the installed sample books; empty when there is none.
std::filesystem::path SampleBooksFolder();

struct BookFile {
    std::filesystem::path path;
    bool own;
};

// Calls `found` for every book file in the folders and in their sub-folders one level down,
// each path once, until it returns false. A folder that is missing or cannot be read is
// skipped without a word.
void ForEachBookFile(const std::vector<Folder>& folders,
                     const std::function<bool(const BookFile&)>& found);
std::vector<BookFile> FindBookFiles(const std::vector<Folder>& folders);

// Whether the shelf opens when the reader starts without a book.
bool OpensAtStart(const CSettings& settings);

// A folder as the list stores it: absolute and without "." or "..".
CString StoredFormOf(const std::filesystem::path& folder);

} // namespace shelf
