#pragma once
// Drawing: device contexts over QPainter, and the drawing objects selected into them (fonts,
// brushes, bitmaps). A fresh device context behaves as on Windows: black text on an opaque
// white text cell, the given point is the cell's top-left corner, one unit is one device pixel.

#include <memory>

#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/String.h"
#include "platform/Types.h"

class QFont;
class QImage;
class QPaintDevice;
class QPainter;
class CDC;
class CWnd;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;

// StretchBlt modes: HALFTONE averages the source pixels that each destination pixel covers;
// the default keeps one source pixel of them.
constexpr int BLACKONWHITE = 1;
constexpr int HALFTONE = 4;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// GetClipBox results.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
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

    // A black bitmap of the given size in the screen's format; FALSE when the size is not
    // positive or the pixels cannot be allocated.
    BOOL CreateCompatibleBitmap(CDC* pDC, int width, int height);

    // Fills a BITMAP record (size must be sizeof(BITMAP)); 0 when the bitmap holds nothing.
    int GetObject(int size, void* record) const;

    // For the platform and the image kit: the pixels, in the screen's 32-bit format.
    void SetImage(const QImage& image);
    QImage* Image() const { return m_image.get(); }

private:
    friend class CDC;
    // A memory DC paints on the pixels while the bitmap is selected into it; the bitmap lets go
    // of that DC before its pixels change or go away.
    void ReleaseFromDC();

    std::unique_ptr<QImage> m_image;
    CDC* m_pSelectedInto = nullptr;
};

class CFont : public CGdiObject {
public:
    CFont();
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // A font of the face whose em height in pixels is tenths x the DC's vertical DPI / 720
    // (the screen's when pDC is null). A face that is not installed falls back to the nearest
    // family at the heaviest weight it has.
    BOOL CreatePointFont(int pointSizeTenths, const char* faceName, CDC* pDC = nullptr);
    BOOL DeleteObject() override;
    bool HasObject() const override;

    QFont* Font() const { return m_font.get(); }

private:
    std::unique_ptr<QFont> m_font;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL DeleteObject() override;
    bool HasObject() const override { return m_bHasColor; }
    COLORREF Color() const { return m_color; }

private:
    COLORREF m_color = 0;
    bool m_bHasColor = false;
};

class CDC : public CObject {
public:
    // A device context on nothing yet; CreateCompatibleDC makes it a memory DC.
    CDC();
    // On a paint device (a widget being painted, an image, a printer). `window` is the window
    // whose client area the device shows, or null; `scale` maps one unit to that many device
    // pixels (printing).
    CDC(QPaintDevice* device, CWnd* window = nullptr, double scale = 1.0);
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory DC for bitmaps, compatible with pDC (the screen when null); a bitmap must be
    // selected before drawing. A bitmap without pixels may be selected: nothing is drawn.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    // Each returns the object that was selected before (the DC's default object at first), or
    // null when nothing could be selected. A bitmap can be selected into one memory DC at a time.
    CFont* SelectObject(CFont* font);
    CBrush* SelectObject(CBrush* brush);
    CBitmap* SelectObject(CBitmap* bitmap);

    BOOL TextOut(int x, int y, const CString& text);
    BOOL TextOut(int x, int y, const char* text, int length);
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextExtentPoint32(const char* text, int length, SIZE* size) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                DWORD rop);
    // Copies the source rectangle, which must lie on the source's pixels, scaled to the
    // destination rectangle, as the stretch mode says; sizes must be positive. On a device of
    // more pixels than units (a printer) it is scaled to the device's pixels.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                    int sourceWidth, int sourceHeight, DWORD rop);
    // Returns the previous mode.
    int SetStretchBltMode(int mode);
    void FrameRect(const RECT* rect, CBrush* brush);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    int GetClipBox(RECT* rect) const;
    // LOGPIXELSX/Y in dots per inch of one unit; HORZRES/VERTRES the drawing surface in units
    // (for a memory DC, the selected bitmap).
    int GetDeviceCaps(int index) const;

    // For several pages on one printed sheet: from now on a page of `page` units is drawn
    // scaled down to fit `area` of the sheet (in the sheet's units), keeping its shape, from the
    // area's top-left corner and clipped to it; HORZRES and VERTRES give the page's size. The
    // font sizes stay those of the sheet, so the page is laid out as it is alone. An empty area
    // draws on the whole sheet again.
    void SetPageArea(const CRect& area, const CSize& page);

    // The window of a window DC; null for memory, image and printer DCs.
    CWnd* GetWindow() const;
    // TRUE on a printer's DC: printing and print preview.
    BOOL IsPrinting() const;

    // For the platform: the painter, open while the DC is usable.
    QPainter* Painter() const;
    // Ends the drawing on a printer DC, as the window system's EndDoc: a result above 0 when
    // the printer or file took the pages, 0 or below when they were lost.
    int EndDoc();

private:
    friend class CBitmap;
    void OpenPainter(QPaintDevice* device);
    void ClosePainter();
    void ReleaseBitmap();
    QFont CurrentFont() const;
    const QImage* SourceImage() const;

    struct State;
    std::unique_ptr<State> m_state;
};

// The window that owns a device context, or null.
inline CWnd* WindowFromDC(const CDC* pDC) {
    return pDC ? pDC->GetWindow() : nullptr;
}
