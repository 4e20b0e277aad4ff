#pragma once
// The pictures of the reading view's book: the memory they may hold, the pages read ahead, and
// the big picture of a page shown before it was read, read beside the window's thread while the
// page shows waiting for it, so that keys never wait for a picture. The view tells it which page
// it is about to draw and which one it drew; the pictures come and go around that. A page whose
// picture has not come into the book's folder yet (Book::m_pComing) shows waiting for it too,
// and is told when it comes.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "book/Book.h"
#include "page/PageDrawing.h"
#include "page/PictureBudget.h"
#include "page/PictureRead.h"
#include "page/ReadAhead.h"

class CPagePictures {
public:
    // `arrived` is told, on the window's thread, that page `index` took a picture read for it,
    // or that its picture came into the book's folder.
    explicit CPagePictures(ReadAhead::Arrived arrived = nullptr);
    ~CPagePictures();
    CPagePictures(const CPagePictures&) = delete;
    CPagePictures& operator=(const CPagePictures&) = delete;

    // The book whose pages are read; null for none. Anything read ahead for the book before
    // is given up.
    void SetBook(Book* book);
    // The pages are about to be rebuilt: nothing read ahead for them may reach the new ones.
    void Cancel() { m_readAhead.Cancel(); }

    // Page index `index` (-1: the title page) is about to be drawn on `pDC`, with the view's
    // 42-point metrics `large`, fitted into `fit` (none: not fitted) at `scale`: room is made
    // for its picture. A picture being read for a page passed by is given up. Gives the size of
    // the picture the page is to be drawn waiting for, now being read; nothing when the page is
    // drawn with its picture (a small one read at once as it is drawn).
    std::optional<CSize> BeforeDrawing(CDC* pDC, int index, const TEXTMETRIC& large,
                                       const PageFit* fit, const PageScale& scale);
    // It has been drawn: its neighbours are read ahead, each for its own room.
    void AfterDrawing(CDC* pDC, int index, const TEXTMETRIC& large, const PageFit* fit,
                      const PageScale& scale);

private:
    // The pages of the book, which the budget and the read-ahead look after.
    std::span<CBookPage> Pages() const;
    CBookPage* PageAt(int index) const;
    // The size of the picture page `index` waits for to come into the book's folder.
    std::optional<CSize> NotThere(int index) const;
    // The book's pictures on their way tell of their coming.
    void WatchComing();

    Book* m_pBook = nullptr;
    PictureBudget m_budget;
    ReadAhead m_readAhead;
    ReadAhead::Arrived m_arrived;
    // Lets the book's pictures on their way find this object, or learn that it is gone.
    std::shared_ptr<CPagePictures*> m_self;
};
