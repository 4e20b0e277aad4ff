#pragma once
// The document of the document/view architecture: the data that views show.

#include "platform/Object.h"
#include "platform/String.h"

class CDocument : public CObject {
public:
    CDocument() = default;
    ~CDocument() override = default;

    // Prepares a new, empty document; TRUE on success.
    virtual BOOL OnNewDocument() { return TRUE; }
};
