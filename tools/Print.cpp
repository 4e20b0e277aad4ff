// tovaleen-tool print: the whole book as a PDF, drawn as the reader prints it: the title page,
// then each page on a sheet of its own, or as a booklet to fold and staple.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "book/Book.h"
#include "platform/Modal.h"
#include "platform/PrintJob.h"
#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"
#include "tools/ToolFiles.h"
#include "view/BookPrinting.h"

namespace tool {
namespace {

constexpr const char* kUsage = "print BOOK -o OUT.pdf [--booklet] [--paper A4|Letter] [--force]";

struct Options {
    BookOutput files;
    bool booklet = false;
    platform::Paper paper = platform::Paper::Locale;
};

std::optional<platform::Paper> ParsePaper(const std::string& name) {
    if (name == "A4")
        return platform::Paper::A4;
    if (name == "Letter")
        return platform::Paper::Letter;
    return std::nullopt;
}

std::optional<Options> ParseOptions(const Arguments& arguments) {
    Options options;
    const auto own = [&options](const Arguments& words, size_t& i) {
        if (words[i] == "--booklet") {
            options.booklet = true;
        } else if (words[i] == "--paper" && i + 1 < words.size()) {
            const auto paper = ParsePaper(words[++i]);
            if (!paper)
                return Taken::Bad;
            options.paper = *paper;
        } else {
            return Taken::No;
        }
        return Taken::Yes;
    };
    if (!ParseBookOutput(arguments, options.files, own))
        return std::nullopt;
    return options;
}

// The job as the reader prints all pages: laid out in the view of its first window, with the
// Text Size and Fit Pictures it last used.
PrintedBook WholeBook(Book& book, bool booklet) {
    PrintedBook job;
    job.book = &book;
    job.client = CRect(0, 0, kFirstViewWidth, kFirstViewHeight);
    job.booklet = booklet;
    CSettings stored(kSettingsRegistryKey, kSettingsApplication);
    using settings::kFitPictures;
    using settings::kTextSize;
    job.fit = settings::ValidFlag(
        kFitPictures,
        stored.GetProfileInt(kFitPictures.section, kFitPictures.name, kFitPictures.absent));
    const int textSize = settings::ValidInt(
        kTextSize, stored.GetProfileInt(kTextSize.section, kTextSize.name, kTextSize.byDefault));
    job.metrics.scale = ViewScale(job.client, false, textSize);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    MeasureViewFonts(&screen, job.metrics.small, job.metrics.large, job.metrics.scale.text);
    CPrintInfo all;
    all.m_range = CPrintInfo::kAllPages;
    job.pages = PrintedPages(all, kTitlePageIndex, PrintablePageCount(&book));
    return job;
}

int RunPrint(const Arguments& arguments) {
    const std::optional<Options> options = ParseOptions(arguments);
    if (!options)
        return UsageError(kUsage);
    if (const auto refused =
            RefusedOutput(options->files.output, options->files.force, kPdfDocument)) {
        std::fprintf(stderr, "tovaleen-tool: %s\n", Shown(*refused).c_str());
        return kFailure;
    }
    std::error_code error;
    const std::filesystem::path output = std::filesystem::absolute(options->files.output, error);
    const std::filesystem::path bookPath = std::filesystem::absolute(options->files.book, error);
    Book book;
    platform::RecordingResponder responder;
    platform::ScopedModalResponder scope(&responder);
    if (book.Load(CString(bookPath.string())) != 1) {
        // Nothing is printed of a book the reader can't open.
        std::fprintf(stderr, "%s: not loaded\n", Shown(options->files.book).c_str());
        for (const auto& message : responder.messages)
            std::fprintf(stderr, "  message: %s\n", Shown(message.text.str()).c_str());
        return kFailure;
    }
    // The reader opens a book from its folder, so picture names are taken against it.
    std::filesystem::current_path(bookPath.parent_path(), error);

    const PrintedBook job = WholeBook(book, options->booklet);
    CPrintInfo info;
    info.m_bBooklet = options->booklet;
    const platform::SheetDrawing drawing{
        [&job](CDC&, CPrintInfo& sheets) { sheets.m_nSheets = job.SheetCount(); },
        [&job](CDC& dc, CPrintInfo& sheet) {
            job.DrawSheet(&dc, sheet.m_nCurPage, sheet.m_rectDraw);
        },
        nullptr};
    if (const platform::Outcome printed = platform::PrintPdf(
            CString(output.string()), options->paper, book.m_strTitle, info, drawing);
        !printed.ok())
        return CannotWrite(options->files.output, printed.reason());
    return kSuccess;
}

const Registration registration("print", kUsage, RunPrint);

} // namespace
} // namespace tool
