#pragma once
// An EPUB the reader opens: imported once into a book of its own, again only when it changes.

#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace epub {

// Whether the file's name ends in ".epub", in any case.
bool IsEpubName(const std::string& path);

// Whether `book` is the import that ImportedBook made beside the EPUB.
bool IsImportBeside(const std::filesystem::path& book, const std::filesystem::path& epub);

// The book imported from the EPUB (a full path), importing it when it has not been or has
// changed (its size or modification time) since: into a folder named after it beside it when
// that can be written, else into $XDG_DATA_HOME/tovaleen/imported/NAME-HASH/. A book file
// there that this import did not make is never written over.
platform::Result<std::filesystem::path> ImportedBook(const std::filesystem::path& epub);

} // namespace epub
