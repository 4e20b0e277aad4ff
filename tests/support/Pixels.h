#pragma once
// Looking at drawn pixels: blank images, and where the ink went.

#include <QImage>

inline QImage FilledImage(int width, int height, QColor color = Qt::white) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The smallest rectangle holding every pixel of `area` that differs from `background`;
// empty when there is none.
inline QRect InkBox(const QImage& image, QRect area = {}, QRgb background = qRgb(255, 255, 255)) {
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    int left = area.right() + 1, right = area.left() - 1;
    int top = area.bottom() + 1, bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Number of pixels of `area` with exactly this colour.
inline int CountPixels(const QImage& image, QRect area, QRgb color) {
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return count;
}

// The smallest rectangle holding every pure white pixel of `area`: on a coloured background,
// the opaque cells of drawn text (glyphs may overhang their cells, white never does).
inline QRect WhiteBox(const QImage& image, QRect area = {}) {
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}
