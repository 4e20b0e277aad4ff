// tovaleen-tool export: writes a book as an EPUB 3 picture book, its narration as Media
// Overlays, for any EPUB reading system.

#include <cstdio>
#include <filesystem>
#include <string>

#include "epubout/EpubExport.h"
#include "tools/Command.h"
#include "tools/ListenPage.h"
#include "tools/TerminalText.h"
#include "tools/ToolFiles.h"

namespace tool {
namespace {

namespace fs = std::filesystem;

// Loads the book, copies it into the plain structures the EPUB writer takes, then has them
// written. A failed load or write puts its reason on standard error and ends with kFailure, while
// bad arguments give the usage line and kUsageError. Standard output gets nothing but the closing
// line of counts.
constexpr const char* kUsage = "export BOOK -o OUT.epub [--force]";

int Refuse(const std::string& message) {
    std::fprintf(stderr, "tovaleen-tool export: %s\n", Shown(message).c_str());
    return kFailure;
}

epubout::SourceBook SourceOf(const Book& book, const std::string& file) {
    epubout::SourceBook source;
    source.file = file;
    source.title = book.m_strTitle.str();
    source.author = book.m_strAuthor.str();
    // Without a valid revision date the three fields keep the values SourceBook starts with.
    if (book.m_dtRevDate.GetStatus() == COleDateTime::valid) {
        source.year = book.m_dtRevDate.GetYear();
        source.month = book.m_dtRevDate.GetMonth();
        source.day = book.m_dtRevDate.GetDay();
    }
    // The reader names pictures from the book's folder.
    const fs::path folder = fs::path(file).parent_path();
    for (int i = 0; i < book.m_nPages; ++i) {
        const CBookPage* page = book.PageAt(i);
        // A null page still adds its empty entry, so source.pages[i] stays page i of the book.
        epubout::SourcePage out;
        if (page) {
            const std::string picture = page->m_strImageFile.str();
            // Joining an empty name would give the folder itself as the picture.
            if (!picture.empty()) {
                // "shelf/a.ubk" with "cat.png" gives "shelf/cat.png"; an absolute picture name
                // replaces the folder.
                out.picture = folder / picture;
                out.pictureType = page->GetImageType();
            }
            for (int w = 0; w < page->m_caption.m_words.GetSize(); ++w)
                out.words.push_back(page->m_caption.m_words.GetAt(w).str());
        }
        source.pages.push_back(std::move(out));
    }
    return source;
}

int RunExport(const Arguments& arguments) {
    BookOutput options;
    // The callback takes no argument, so the options are those ParseBookOutput knows itself.
    if (!ParseBookOutput(arguments, options, [](const Arguments&, size_t&) { return Taken::No; }))
        return UsageError(kUsage);
    Book book;
    if (const std::string problem = LoadBookQuietly(options.book, book); !problem.empty())
        return Refuse(problem);
    const epubout::ExportOutcome outcome =
        epubout::ExportEpub(SourceOf(book, options.book), options.output, options.force);
    if (!outcome.written)
        return Refuse(outcome.problem);
    // Warnings leave the exit status at success, since the book is written.
    for (const std::string& warning : outcome.warnings)
        std::fprintf(stderr, "tovaleen-tool export: warning: %s\n", Shown(warning).c_str());
    std::printf("wrote %s: %zu pages, %zu narrated\n", Shown(options.output).c_str(), outcome.pages,
                outcome.narrated);
    return kSuccess;
}

const Registration registration("export", kUsage, RunExport, Drawing::DrawsNothing);

} // namespace
} // namespace tool
