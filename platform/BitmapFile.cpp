#include "platform/BitmapFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "platform/StdioFile.h"

namespace {

// A screen pixel is 1/96 inch wherever the program draws; the file says so whether or not
// Qt's GUI layer, which would give a screen's resolution, is running.
constexpr int kDotsPerMeter = 3780; // 96 per inch
// Qt's quality for a PNG file that is stored without compression.
constexpr int kUncompressed = 100;

} // namespace

platform::Outcome SaveBitmapPng(const CBitmap& bitmap, const CString& path, PngPacking packing) {
    if (!bitmap.HasObject())
        return platform::Failure{"no picture to write"};
    const QImage& pixels = *bitmap.Image();
    // A view of the same pixels, so that giving it a resolution copies nothing.
    QImage file(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                pixels.format());
    file.setDotsPerMeterX(kDotsPerMeter);
    file.setDotsPerMeterY(kDotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) ||
        !file.save(&buffer, "PNG", packing == PngPacking::QuickToRead ? kUncompressed : -1))
        return platform::Failure{"the picture could not be made into a PNG"};
    return platform::ReplaceFile(
        path.GetString(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
