#pragma once
// The one document: the book being read.

#include "book/Book.h"
#include "platform/Document.h"

class CNimbrelDoc : public CDocument {
    DECLARE_DYNCREATE(CNimbrelDoc)

public:
    CNimbrelDoc() = default;
    ~CNimbrelDoc() override = default;

    BOOL OnNewDocument() override;

    // Asks the reader for a book file and loads it: 1 when a new book is loaded, 0 when the
    // reader cancelled or the load failed.
    int OnFileOpen();

    Book m_Book;

protected:
    DECLARE_MESSAGE_MAP()
};
