#include "platform/BitmapFile.h"

#include <QFile>
#include <QImage>

namespace {

// A screen pixel is 1/96 inch wherever the program draws; the file says so whether or not
// Qt's GUI layer, which would give a screen's resolution, is running.
constexpr int kDotsPerMeter = 3780; // 96 per inch

} // namespace

bool SaveBitmapPng(const CBitmap& bitmap, const CString& path) {
    if (!bitmap.HasObject())
        return false;
    const QImage& pixels = *bitmap.Image();
    // A view of the same pixels, so that giving it a resolution copies nothing.
    QImage file(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                pixels.format());
    file.setDotsPerMeterX(kDotsPerMeter);
    file.setDotsPerMeterY(kDotsPerMeter);
    return file.save(QFile::decodeName(path.GetString()), "PNG");
}
