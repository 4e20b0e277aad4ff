#pragma once
// The book a person chose to read, by whatever way: a book file, or an EPUB read as one.

#include "book/Book.h"
#include "platform/String.h"

// Loads the book at the full `path` into `book`, as Book::Load does. An EPUB is first imported
// into a book of its own (epub/Imported.h) and loaded from there, with that book's folder as
// the working directory; the loaded book's path stays the EPUB's. 1 when a book is now loaded;
// every failure has been told.
[[nodiscard]] int LoadChosenBook(Book& book, const CString& path);
