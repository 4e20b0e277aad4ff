#pragma once
// One page of a book as a record: its picture's file name and its caption. What drawing the
// page keeps between draws (its picture, once read) is the drawing's own (page/PageDrawing.h);
// the record only carries it, so that it moves and goes with its page.

#include <memory>

#include "page/PageCaption.h"
#include "platform/Object.h"
#include "platform/String.h"

// The base of what the drawing keeps for a page. The record holds and deletes it through this
// virtual destructor, and so needs none of the drawing.
class PageDrawingState {
public:
    virtual ~PageDrawingState() = default;
    PageDrawingState(const PageDrawingState&) = delete;
    PageDrawingState& operator=(const PageDrawingState&) = delete;

protected:
    PageDrawingState() = default;
};

class CBookPage : public CObject {
public:
    CBookPage() = default;
    ~CBookPage() override = default;
    CBookPage(const CBookPage&) = delete;
    CBookPage& operator=(const CBookPage&) = delete;
    // Pages move when the book's page array is built; what was drawn moves with its page.
    CBookPage(CBookPage&&) noexcept = default;
    CBookPage& operator=(CBookPage&&) noexcept = default;

    // The image type code of m_strImageFile, from the text after its first ".".
    int GetImageType() const;

    CString m_strImageFile;
    CPageCaption m_caption;
    // What drawing the page keeps; null until it is first drawn, and after the page is reset.
    std::unique_ptr<PageDrawingState> m_pDrawing;
};
