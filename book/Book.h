#pragma once
// The book held by the document, and its loader.

#include "page/BookLimits.h"
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "page/BookPage.h"
#include "platform/DateTime.h"
#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/String.h"

// What a load did, line by line, for callers that check a book (the loader itself needs none).
// The texts are views into the line read, valid during the call.
class BookLoadTrace {
public:
    virtual ~BookLoadTrace() = default;
    // A page block's #PAGE line: the block's position (1 for the first) and the page it names.
    virtual void OnPageLine(int /*lineNumber*/, int /*block*/, int /*page*/) {}
    // An #IMAGE line; `stored` is false when the page number names no page.
    virtual void OnImageLine(int /*lineNumber*/, int /*page*/, std::string_view /*name*/,
                             bool /*stored*/) {}
    // A line whose text the reader shows: the #TITLE line and every #CAPTION line.
    virtual void OnShownText(int /*lineNumber*/, std::string_view /*text*/) {}
};

// The pictures of a book's pages still on their way into its folder (an EPUB's, unpacked while
// the book is read). Asked and told on the window's thread only.
class PicturesOnTheirWay {
public:
    // Told of the pages whose picture came, or turned out broken (they then name none).
    using Arrived = std::function<void(const std::vector<int>& pages)>;
    virtual ~PicturesOnTheirWay() = default;
    // The size of page `index`'s picture (0 for page 1) as its header gives it, while the
    // picture is not in the folder yet; nothing once it is, or for a page without one.
    virtual std::optional<CSize> Waiting(int index) const = 0;
    // Who is told as pictures arrive, in place of any told before.
    virtual void OnArrived(Arrived arrived) = 0;
};

class Book : public CObject {
public:
    // The largest #PAGES count that the loader accepts; beyond it the book does not load.
    static constexpr int kMaxPages = kBookMostPages;
    // The most caption words that a book's pages hold together, far beyond any picture book;
    // a caption line that would pass it ends the load as a line too long to read does.
    static constexpr size_t kMaxCaptionWords = kBookMostCaptionWords;

    Book() = default;
    ~Book() override;

    // Reads the book file at the full path; 1 when a book is now loaded, else 0. Every problem
    // is reported to the reader in a message box.
    [[nodiscard]] int Load(const CString& path, BookLoadTrace* trace = nullptr);
    // Reads only the header of the book file at `path`, telling nobody of any problem: 1 when
    // it is complete, with the book's title in `title`; 0 when the book cannot load. Its page
    // blocks are not read, so a book that passes may still fail to load.
    static int PeekTitle(const CString& path, CString& title);

    // The page at `index` (0 for page 1), or null when the index names none of the book's
    // pages. The book's loaded state is not looked at.
    CBookPage* PageAt(int index) {
        return index >= 0 && index < m_nPages && index < static_cast<int>(m_Pages.size())
                   ? &m_Pages[static_cast<size_t>(index)]
                   : nullptr;
    }
    const CBookPage* PageAt(int index) const { return const_cast<Book*>(this)->PageAt(index); }

    BOOL m_bNoBook = TRUE;
    CString m_strPath;
    // The book file read, which its narration lies beside: m_strPath, or for an EPUB the book
    // it was imported as.
    CString m_strBookFile;
    CString m_strTitle;
    CString m_strAuthor;
    COleDateTime m_dtRevDate;
    int m_nPages = 0;
    std::vector<CBookPage> m_Pages;
    // The pictures still to come into the book's folder; null when all are there. Loading a
    // book lets it go.
    std::unique_ptr<PicturesOnTheirWay> m_pComing;
};
