/*
 * Hands the bitmap's image straight to Qt's PNG writer, taking the path as local 8-bit text.
 */
#include "platform/BitmapPng.h"

#include <QImage>
#include <QImageWriter>

namespace platform {

bool SaveBitmapAsPng(const CBitmap& bitmap, const CString& path) {
    if (!bitmap.HasObject())
        return false;
    QImageWriter writer(QString::fromLocal8Bit(path.GetString()), "png");
    return writer.write(*bitmap.Image());
}

} // namespace platform
