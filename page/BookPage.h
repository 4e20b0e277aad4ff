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

    // The image type code of m_strImageFile, from the text after its first ".".
    int GetImageType() const;
    // Draws the picture, framed, centred 5 pixels below the top, and the caption below it. The
    // picture is read on the first draw only. ptmSmall and ptmLarge are the view's metrics of
    // "Arial" at 36 and 42 points.
    void Draw(CDC* pDC, const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge);

    CBitmap* m_pBitmap = nullptr;
    CString m_strImageFile;
    CPageCaption m_caption;

private:
    CBitmap* ReadPicture() const;
    void ReleaseBitmap();
};
