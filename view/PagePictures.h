#pragma once
// The pictures of the reading view's book: the memory they may hold and the pages read ahead.
// The view tells it which page it is about to draw and which one it drew; the pictures come and
// go around that.

#include <optional>
#include <span>

#include "book/Book.h"
#include "page/PictureBudget.h"
#include "page/PictureRead.h"
#include "page/ReadAhead.h"

class CPagePictures {
public:
    CPagePictures();

    // The book whose pages are read; null for none. Anything read ahead for the book before
    // is given up.
    void SetBook(Book* book);
    // The pages are about to be rebuilt: nothing read ahead for them may reach the new ones.
    void Cancel() { m_readAhead.Cancel(); }

    // Page index `index` (-1: the title page) is about to be drawn in `room` (none: not
    // fitted): room is made for its picture.
    void BeforeDrawing(int index, const std::optional<PictureRoom>& room);
    // It has been drawn: its neighbours are read ahead.
    void AfterDrawing(int index, const std::optional<PictureRoom>& room);

private:
    // The pages of the book, which the budget and the read-ahead look after.
    std::span<CBookPage> Pages() const;
    CBookPage* PageAt(int index) const;

    Book* m_pBook = nullptr;
    PictureBudget m_budget;
    ReadAhead m_readAhead;
};
