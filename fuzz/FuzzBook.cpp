// Loads arbitrary bytes as a book file, twice into the same book, as a reader opening books
// in turn would, and reads its header as the bookshelf does.

#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>

#include "FuzzBookFile.h"
#include "book/Book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietResponder responder;
    static const std::string path = "/tmp/tovaleen-fuzz-book-" + std::to_string(getpid()) + ".ubk";
    platform::SetModalResponder(&responder);
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    Book book;
    // Whatever the bytes load as, a second load over the first must hold too.
    static_cast<void>(book.Load(CString(path)));
    static_cast<void>(book.Load(CString(path)));
    CString title;
    // A book that loads passes the shelf's quick look at its header.
    if (!book.m_bNoBook && !Book::PeekTitle(CString(path), title))
        __builtin_trap();
    return 0;
}
