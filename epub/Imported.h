#pragma once
// An EPUB the reader opens: imported once into a book of its own, again only when it changes.

#include <filesystem>
#include <string>
#include <vector>

#include "epub/Import.h"
#include "platform/Result.h"

namespace epub {

// Whether the file's name ends in ".epub", in any case.
bool IsEpubName(const std::string& path);

// Whether `book` is the import that ImportedBook made beside the EPUB.
bool IsImportBeside(const std::filesystem::path& book, const std::filesystem::path& epub);

// The files an import made, as its record names them: those of the book's folder, then the
// recordings of its narration.
std::vector<std::string> ImportedFiles(const ImportOutcome& outcome);

// Takes away the narration that the import recorded beside `book` wrote, page by page, but
// not a page's that has been narrated again since; so that the import can be done again.
void RemoveImportNarration(const std::filesystem::path& book);

// Writes the record of an import beside `book`: the EPUB's size and time, and `written`, the
// files the import made in the book's folder. With it the shelf knows the book for the EPUB's
// import, and the reader imports the EPUB again only when it changes.
platform::Outcome RecordImport(const std::filesystem::path& epub, const std::filesystem::path& book,
                               const std::vector<std::string>& written);

// The book imported from the EPUB (a full path), importing it when it has not been or has
// changed (its size or modification time) since: into a folder named after it beside it when
// that can be written, else into $XDG_DATA_HOME/tovaleen/imported/NAME-HASH/. A book file
// there that this import did not make is never written over. `room` fits the pages' text to the
// screen (ImportEpub).
platform::Result<std::filesystem::path> ImportedBook(const std::filesystem::path& epub,
                                                     const PageRoom& room = {});

} // namespace epub
