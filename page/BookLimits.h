#pragma once
// How much a book may hold for the loader to read it whole: what the writers of books keep to.

#include <cstddef>

// The largest #PAGES count that the loader accepts; beyond it the book does not load.
inline constexpr int kBookMostPages = 1000000;
// The most caption words that a book's pages hold together, far beyond any picture book.
inline constexpr size_t kBookMostCaptionWords = 10000000;
// The longest line the loader reads.
inline constexpr size_t kBookMostLineBytes = 1024 * 1024;
