#pragma once
// A client area to draw pages and captions into, with the view's 36- and 42-point metrics
// measured on it as the view measures them.

#include <QImage>

#include "platform/Gdi.h"
#include "support/Pixels.h"
#include "view/ViewDraw.h"

// Not a grey, so that the white text cells and antialiased black text stand out from it.
constexpr QRgb kBackground = qRgb(40, 160, 90);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kPictureColour = qRgb(30, 60, 200);

// The view's own measuring of "Arial" at 36 or 42 points.
inline TEXTMETRIC MeasureArial(CDC& dc, int tenths) {
    TEXTMETRIC small{}, large{};
    MeasureViewFonts(&dc, small, large);
    return tenths == 360 ? small : large;
}

struct Client {
    explicit Client(int width, int height = 400)
        : image(FilledImage(width, height, kBackground)), dc(&image), small(MeasureArial(dc, 360)),
          large(MeasureArial(dc, 420)) {}

    // Width of a text on this client in a point size of "Arial".
    int Width(const CString& text, int tenths) {
        CFont font;
        font.CreatePointFont(tenths, "Arial", &dc);
        CFont* previous = dc.SelectObject(&font);
        const int width = dc.GetTextExtent(text).cx;
        dc.SelectObject(previous);
        return width;
    }

    QImage image;
    CDC dc;
    TEXTMETRIC small;
    TEXTMETRIC large;
};

// A picture of one colour, as the image kit would hand it to a page.
inline CBitmap* PictureBitmap(int width, int height, QRgb colour = kPictureColour) {
    auto* bitmap = new CBitmap;
    bitmap->SetImage(FilledImage(width, height, colour));
    return bitmap;
}
