// The whole road of a hostile book in the reader: book text plus the bytes of a picture it
// names, loaded as a book and drawn, title page and pages, on a memory device context.
//
// Input: the book's bytes, then kPictureMarker, then the picture's bytes. Every page whose
// picture name is a plain file name finds those bytes under that name.

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "FuzzBookFile.h"
#include "book/Book.h"
#include "platform/Gdi.h"
#include "view/ViewDraw.h"

namespace {

constexpr std::string_view kPictureMarker = "\n--- picture ---\n";
constexpr int kPagesDrawn = 4;
constexpr size_t kLongestPictureName = 64;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A folder of our own: the pictures are written and read relative to it.
std::string& ScratchFolder() {
    static std::string folder = "/tmp/tovaleen-fuzz-page-XXXXXX";
    return folder;
}

// Works in the scratch folder for one input; the fuzzer's own paths are relative to where it
// was started.
class InScratchFolder {
public:
    InScratchFolder() : m_previous(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_previous < 0 || chdir(ScratchFolder().c_str()) != 0)
            std::abort();
    }
    ~InScratchFolder() {
        if (fchdir(m_previous) != 0)
            std::abort();
        close(m_previous);
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    int m_previous;
};

// A name that stays inside the scratch folder and is not the book itself.
bool IsPlainPictureName(const std::string& name) {
    return !name.empty() && name.size() <= kLongestPictureName &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos && name != "." &&
           name != ".." && name != "book.ubk";
}

void DrawPages(Book& book) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap pixels;
    if (!pixels.CreateCompatibleBitmap(&dc, kWidth, kHeight))
        return;
    CBitmap* previous = dc.SelectObject(&pixels);
    TEXTMETRIC small{};
    TEXTMETRIC large{};
    MeasureViewFonts(&dc, small, large);
    // -1 is the title page, or "No book loaded".
    for (int index = -1; index < kPagesDrawn; ++index)
        DrawView(&dc, CRect(0, 0, kWidth, kHeight), book, index, small, large);
    dc.SelectObject(previous);
}

} // namespace

// Fontconfig keeps the patterns of every font it was asked for in caches that it never frees;
// a caption in a new script adds to them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    if (!mkdtemp(ScratchFolder().data()))
        std::abort();
    std::atexit([] {
        unlink((ScratchFolder() + "/book.ubk").c_str());
        rmdir(ScratchFolder().c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietResponder responder;
    platform::SetModalResponder(&responder);
    InScratchFolder inScratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t marker = input.find(kPictureMarker);
    const std::string_view bookBytes = input.substr(0, marker);
    const std::string_view pictureBytes = marker == std::string_view::npos
                                              ? std::string_view()
                                              : input.substr(marker + kPictureMarker.size());

    WriteFile("book.ubk", bookBytes);
    Book book;
    static_cast<void>(book.Load("book.ubk")); // whatever it loads as, its pages are drawn
    std::vector<std::string> written;
    for (int index = 0; index < kPagesDrawn; ++index) {
        const CBookPage* page = book.PageAt(index);
        if (page && IsPlainPictureName(page->m_strImageFile.str())) {
            WriteFile(page->m_strImageFile.str(), pictureBytes);
            written.push_back(page->m_strImageFile.str());
        }
    }
    DrawPages(book);
    for (const std::string& name : written)
        unlink(name.c_str());
    return 0;
}
