// Loads arbitrary bytes as a book file, twice into the same book, as a reader opening books
// in turn would.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "book/Book.h"
#include "platform/Modal.h"

namespace {
class QuietResponder : public platform::ModalResponder {
public:
    int MessageBox(const CString&, UINT) override { return IDOK; }
    int FileDialog(const CFileDialog&, CString&) override { return IDCANCEL; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietResponder responder;
    static const std::string path = "/tmp/tovaleen-fuzz-book-" + std::to_string(getpid()) + ".ubk";
    platform::SetModalResponder(&responder);
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    Book book;
    book.Load(CString(path));
    book.Load(CString(path));
    return 0;
}
