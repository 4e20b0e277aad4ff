#pragma once
// One page of a book: its picture's file name, the picture once shown, and its caption.

#include "page/PageCaption.h"
#include "platform/Gdi.h"
#include "platform/Object.h"
#include "platform/String.h"

class CBookPage : public CObject {
public:
    CBookPage() = default;
    ~CBookPage() override;
    CBookPage(const CBookPage&) = delete;
    CBookPage& operator=(const CBookPage&) = delete;
    // Pages move when the book's page array is built; the bitmap moves with its page.
    CBookPage(CBookPage&& other) noexcept;
    CBookPage& operator=(CBookPage&& other) noexcept;

    CBitmap* m_pBitmap = nullptr;
    CString m_strImageFile;
    CPageCaption m_caption;

private:
    void ReleaseBitmap();
};
