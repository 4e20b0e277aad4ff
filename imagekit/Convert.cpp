// WebP, SVG and BMP pictures turned into PNG files, through Qt's image readers, Qt SVG and the
// kit's own BMP reader.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "imagekit/ImageKit.h"
#include "imagekit/Readers.h"

namespace imagekit {
namespace {

using platform::Failure;
using platform::Result;

bool TooManyPixels(const QSize& size) {
    return static_cast<long long>(size.width()) * size.height() > MaxPixels();
}

Result<QImage> ReadWebP(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "webp");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return Failure{"not a readable WebP picture"};
    if (TooManyPixels(size))
        return Failure{"a WebP picture larger than the reader shows"};
    QImage image;
    if (!reader.read(&image))
        return Failure{"not a readable WebP picture (" + reader.errorString().toStdString() + ")"};
    return image;
}

// The size an SVG is drawn at: its own, or its view box's, no longer than the bound.
QSize DrawnSize(const QSvgRenderer& renderer) {
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    const double longer = std::max(size.width(), size.height());
    if (longer > kMaxConvertedSide)
        size *= kMaxConvertedSide / longer;
    return QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
}

// An SVG's text needs fonts, which need Qt's GUI layer: in a program that started none (a
// command that draws nothing), it is started on the offscreen platform at the first
// conversion, for the rest of the run.
void StartGuiLayer() {
    static int argc = 1;
    static char name[] = "tovaleen-tool";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> application;
    if (application || QCoreApplication::instance())
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
}

Result<QImage> DrawSvg(const QByteArray& data) {
    StartGuiLayer();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Failure{"no GUI layer to draw an SVG picture with"};
    QSvgRenderer renderer(data);
    const QSize size = renderer.isValid() ? DrawnSize(renderer) : QSize();
    if (size.isEmpty())
        return Failure{"not a readable SVG picture"};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end(); // before the image is handed on
    return image;
}

// As the page shows it: through the kit's own BMP reader, whose leniencies Qt's lacks.
Result<QImage> ReadBmpPicture(const std::string& bytes) {
    DecodedImage image;
    const ReadError error = ReadBmp(
        FileBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), image);
    if (error != ReadError::None || image.pixels.isNull())
        return Failure{image.reason.empty() ? std::string("not a readable BMP picture")
                                            : "not a readable BMP picture (" + image.reason + ")"};
    return image.pixels;
}

} // namespace

Result<std::string> ConvertToPng(const std::string& bytes, ConvertedFormat format) {
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const Result<QImage> image = format == ConvertedFormat::WebP  ? ReadWebP(data)
                                 : format == ConvertedFormat::Svg ? DrawSvg(data)
                                                                  : ReadBmpPicture(bytes);
    if (!image.ok())
        return Failure{image.reason()};
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!image.value().save(&out, "PNG"))
        return Failure{"the picture could not be written as PNG"};
    return std::string(written.constData(), static_cast<size_t>(written.size()));
}

} // namespace imagekit
