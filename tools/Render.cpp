// tovaleen-tool render: draws the reader's view of a book at one page, as the window shows it,
// into a PNG.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "book/Book.h"
#include "platform/BitmapFile.h"
#include "platform/Gdi.h"
#include "platform/Modal.h"
#include "platform/Wnd.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"
#include "tools/ToolFiles.h"
#include "view/ViewDraw.h"

namespace tool {
namespace {

// N counts pages from 1; 0 is the title page.
constexpr const char* kUsage =
    "render BOOK --page N [--size WxH | --full-screen WxH] [--text-size PERCENT] "
    "[--highlight K] [--fit] [--switch-mark next | prev | read] [--force] -o OUT.png";
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kMaxSide = 10000;
// --page counts pages from 1 and names the title page 0; the view's index is one less.
constexpr int kTitlePage = 0;

struct Options {
    BookOutput files;
    int page = kTitlePage;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int highlight = -1;
    bool fit = false;        // as the view draws with View, Fit Pictures on
    bool fullScreen = false; // as a screen of that size shows the page in full screen
    bool haveSize = false;
    int textSize = settings::kTextSize.byDefault; // View, Larger Text and Smaller Text
    // As the view draws with switch access on and its scan on this choice.
    std::optional<scan::Choice> switchMark;
};

std::optional<scan::Choice> ParseChoice(std::string_view text) {
    if (text == "next")
        return scan::Choice::Next;
    if (text == "prev")
        return scan::Choice::Prev;
    if (text == "read")
        return scan::Choice::Read;
    return std::nullopt;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto w = ParseInt(text.substr(0, x)), h = ParseInt(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
        return false;
    width = *w;
    height = *h;
    return true;
}

std::optional<Options> ParseOptions(const Arguments& arguments) {
    Options options;
    bool havePage = false;
    const auto own = [&](const Arguments& words, size_t& i) {
        const std::string& argument = words[i];
        const bool hasValue = i + 1 < words.size();
        if (argument == "--page" && hasValue) {
            const auto page = ParseInt(words[++i]);
            if (!page || *page < kTitlePage)
                return Taken::Bad;
            options.page = *page;
            havePage = true;
        } else if ((argument == "--size" || argument == "--full-screen") && hasValue) {
            // One size, whichever of the two gives it.
            if (options.haveSize || !ParseSize(words[++i], options.width, options.height))
                return Taken::Bad;
            options.haveSize = true;
            options.fullScreen = argument == "--full-screen";
        } else if (argument == "--text-size" && hasValue) {
            const auto percent = ParseInt(words[++i]);
            if (!percent || !settings::IsValid(settings::kTextSize, *percent))
                return Taken::Bad;
            options.textSize = *percent;
        } else if (argument == "--highlight" && hasValue) {
            const auto highlight = ParseInt(words[++i]);
            if (!highlight)
                return Taken::Bad;
            options.highlight = *highlight;
        } else if (argument == "--switch-mark" && hasValue) {
            options.switchMark = ParseChoice(words[++i]);
            if (!options.switchMark)
                return Taken::Bad;
        } else if (argument == "--fit") {
            options.fit = true;
        } else {
            return Taken::No;
        }
        return Taken::Yes;
    };
    if (!ParseBookOutput(arguments, options.files, own) || !havePage)
        return std::nullopt;
    return options;
}

// Paints a client area of the given size as the view's window does: the erase, then the view.
platform::Outcome RenderView(Book& book, int pageIndex, const Options& options,
                             const std::string& output) {
    const int width = options.width, height = options.height;
    CDC client;
    client.CreateCompatibleDC(nullptr);
    CBitmap pixels;
    if (!pixels.CreateCompatibleBitmap(&client, width, height))
        return platform::Failure{"no room for the picture"};
    CBitmap* previousBitmap = client.SelectObject(&pixels);
    CWnd::EraseWithWindowColour(&client);
    const CRect area(0, 0, width, height);
    const PageScale scale = ViewScale(area, options.fullScreen, options.textSize);
    TEXTMETRIC small{};
    TEXTMETRIC large{};
    MeasureViewFonts(&client, small, large, scale.text);
    const PageFit fit = FitAbovePageButtons(area, scale.page, options.switchMark.has_value());
    DrawView(&client, area, book, pageIndex, small, large, options.fit ? &fit : nullptr, scale,
             options.switchMark);
    client.SelectObject(previousBitmap);
    return SaveBitmapPng(pixels, CString(output));
}

int RunRender(const Arguments& arguments) {
    const std::optional<Options> options = ParseOptions(arguments);
    if (!options)
        return UsageError(kUsage);

    if (const auto refused = RefusedPictureOutput(options->files.output, options->files.force)) {
        std::fprintf(stderr, "tovaleen-tool: %s\n", Shown(*refused).c_str());
        return kFailure;
    }
    std::error_code error;
    const std::filesystem::path output = std::filesystem::absolute(options->files.output, error);
    const std::filesystem::path bookPath = std::filesystem::absolute(options->files.book, error);
    Book book;
    platform::RecordingResponder responder;
    platform::ScopedModalResponder scope(&responder);
    const bool loaded = book.Load(CString(bookPath.string())) == 1;
    if (!loaded) {
        // The reader shows "No book loaded" then; so does the picture.
        std::fprintf(stderr, "%s: not loaded\n", Shown(options->files.book).c_str());
        for (const auto& message : responder.messages)
            std::fprintf(stderr, "  message: %s\n", Shown(message.text.str()).c_str());
    } else if (options->page > static_cast<int>(book.m_Pages.size())) {
        std::fprintf(stderr, "%s: there is no page %d\n", Shown(options->files.book).c_str(),
                     options->page);
        return kFailure;
    }

    // The reader opens a book from its folder, so picture names are taken against it.
    std::filesystem::current_path(bookPath.parent_path(), error);
    const int pageIndex = options->page - 1;
    if (CBookPage* page = PageOfBook(&book, pageIndex))
        page->m_caption.m_nHighlight = options->highlight;
    if (const platform::Outcome rendered = RenderView(book, pageIndex, *options, output.string());
        !rendered.ok())
        return CannotWrite(options->files.output, rendered.reason());
    return loaded ? kSuccess : kFailure;
}

const Registration registration("render", kUsage, RunRender);

} // namespace
} // namespace tool
