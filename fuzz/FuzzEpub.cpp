// Imports arbitrary bytes as an EPUB into a scratch folder, as tovaleen-tool import does, and
// empties the folder again; reads them as the bookshelf does too (title and cover).

#include <QGuiApplication>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "FuzzBookFile.h"
#include "epub/Import.h"
#include "epub/Peek.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The import runs as in the reader, with Qt's GUI layer started (the SVG drawer, a program
    // of its own, starts its own).
    static int argc = 1;
    static char name[] = "fuzz_epub";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const std::string stem = "/tmp/tovaleen-fuzz-epub-" + std::to_string(getpid());
    static const fs::path epub = stem + ".epub";
    static const fs::path folder = stem;
    WriteFile(epub, std::string_view(reinterpret_cast<const char*>(data), size));
    // Whatever the input, each read ends in a value or a reason: which one is not the question.
    static_cast<void>(epub::PeekTitle(epub));
    static_cast<void>(epub::FirstPicture(epub));
    epub::ImportEpub(epub, folder / "book.ubk", true);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
