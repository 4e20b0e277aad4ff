// WebP and SVG pictures turned into PNG files, through Qt's image readers and Qt SVG.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "imagekit/ImageKit.h"

namespace imagekit {
namespace {

bool TooManyPixels(const QSize& size) {
    // Widening before the multiplication matters: 65536 x 65536 would overflow a 32-bit int, while
    // the 64-bit product compares correctly with the limit.
    return static_cast<long long>(size.width()) * size.height() > MaxPixels();
}

bool ReadWebP(const QByteArray& data, QImage& image, std::string& problem) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "webp");
    // The size comes from the picture's header, so an oversized picture is refused before its
    // pixels are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        problem = "not a readable WebP picture";
        return false;
    }
    if (TooManyPixels(size)) {
        problem = "a WebP picture larger than the reader shows";
        return false;
    }
    if (!reader.read(&image)) {
        problem = "not a readable WebP picture (" + reader.errorString().toStdString() + ")";
        return false;
    }
    return true;
}

// The size an SVG is drawn at: its own, or its view box's, no longer than the bound.
QSize DrawnSize(const QSvgRenderer& renderer) {
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    // The default QSize returned here is invalid and counts as empty, which DrawSvg reports as an
    // unreadable picture.
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    const double longer = std::max(size.width(), size.height());
    if (longer > kMaxConvertedSide)
        size *= kMaxConvertedSide / longer;
    // A very thin drawing keeps at least one pixel: a side of 0.3 rounds to 0, which would make
    // the size empty and the picture refused.
    return QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
}

bool DrawSvg(const QByteArray& data, QImage& image, std::string& problem) {
    // Text in an SVG needs fonts, and fonts need Qt's GUI layer.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        problem = "no GUI layer to draw an SVG picture with";
        return false;
    }
    QSvgRenderer renderer(data);
    const QSize size = renderer.isValid() ? DrawnSize(renderer) : QSize();
    if (size.isEmpty()) {
        problem = "not a readable SVG picture";
        return false;
    }
    image = QImage(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and RGB32 has no alpha, so whatever the SVG leaves
    // transparent shows this white.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return true;
}

} // namespace

// On failure `problem` holds the reason and `png` keeps its old contents, since it is assigned
// only after the whole picture has been encoded.
bool ConvertToPng(const std::string& bytes, ConvertedFormat format, std::string& png,
                  std::string& problem) {
    // fromRawData shares the string's memory instead of copying it, so `bytes` must stay alive and
    // unchanged while `data` is in use.
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QImage image;
    const bool read = format == ConvertedFormat::WebP ? ReadWebP(data, image, problem)
                                                      : DrawSvg(data, image, problem);
    if (!read)
        return false;
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG")) {
        problem = "the picture could not be written as PNG";
        return false;
    }
    png.assign(written.constData(), static_cast<size_t>(written.size()));
    return true;
}

} // namespace imagekit
