#pragma once
// Drawing objects of the window system. A bitmap holds its pixels as a 32-bit screen image.

#include <memory>

#include "platform/Object.h"
#include "platform/Types.h"

class QImage;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

// A drawing object; DeleteObject releases what it holds and leaves an empty object.
class CGdiObject : public CObject {
public:
    ~CGdiObject() override = default;
    virtual BOOL DeleteObject() = 0;
    // True while the object holds a drawing object of the window system.
    virtual bool HasObject() const = 0;
};

class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    BOOL DeleteObject() override;
    bool HasObject() const override;

    // Fills a BITMAP record (size must be sizeof(BITMAP)); 0 when the bitmap holds nothing.
    int GetObject(int size, void* record) const;

    // For the platform and the image kit: the pixels, in the screen's 32-bit format.
    void SetImage(const QImage& image);
    QImage* Image() const { return m_image.get(); }

private:
    std::unique_ptr<QImage> m_image;
};
