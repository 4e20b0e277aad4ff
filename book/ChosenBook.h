#pragma once
// The book a person chose to read, by whatever way: a book file, or an EPUB read as one.

#include <cstdint>

#include "book/Book.h"
#include "platform/String.h"

// An EPUB's pictures that unpack to more than this (as its archive says) are unpacked while its
// book is read: unpacking 8 MiB takes a few tens of milliseconds.
constexpr uint64_t kUnpackAtOnceBytes = 8u << 20;

// Loads the book at the full `path` into `book`, as Book::Load does. An EPUB is first imported
// into a book of its own (epub/Imported.h) and loaded from there, with that book's folder as
// the working directory; the loaded book's path stays the EPUB's. 1 when a book is now loaded;
// every failure has been told. A new EPUB's book is read before its pictures are all in its
// folder, when they unpack to more than `unpackAtOnce` bytes or one is to be converted: they
// come while it is read (book.m_pComing).
[[nodiscard]] int LoadChosenBook(Book& book, const CString& path,
                                 uint64_t unpackAtOnce = kUnpackAtOnceBytes);
