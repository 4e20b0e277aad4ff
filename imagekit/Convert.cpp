// WebP, SVG and BMP pictures turned into PNG files: a WebP through Qt's image readers, a BMP
// through the kit's own reader, an SVG by the SVG drawer, a program of its own run within
// bounds.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <chrono>
#include <unistd.h>

#include "imagekit/ImageKit.h"
#include "imagekit/Readers.h"
#include "platform/BoundedRun.h"
#include "platform/ToolRuntime.h"

namespace imagekit {
namespace {

using platform::Failure;
using platform::Result;

bool TooManyPixels(const QSize& size) {
    // Widening before the multiplication matters: 65536 x 65536 would overflow a 32-bit int, while
    // the 64-bit product compares correctly with the limit.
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

// The drawer's bounds. Drawing an SVG takes time with the parts it draws (about a millisecond
// for a large translucent shape), and a picture of at most kMaxConvertedSide on a side, as
// PNG, is about 12 MiB at most.
constexpr std::chrono::seconds kSvgDrawingTime{kSvgDrawingSeconds};
constexpr size_t kMostDrawnPngBytes = size_t{32} << 20;
// Under AddressSanitizer the drawer reserves terabytes of address space for its shadow memory
// before it starts, so a bound on its address space would stop every drawing; it is then
// bounded in time alone.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr size_t kSvgDrawingMemory = kSanitized ? 0 : size_t{kSvgDrawingMebibytes} << 20;

constexpr const char* kSvgDrawerName = "tovaleen-draw-svg";

std::string& ChosenSvgDrawer() {
    static std::string drawer;
    return drawer;
}

// The drawer beside the running program: in the helpers' folder (the reader, tovaleen-tool),
// or in the same folder (tovaleen-tool-full, which lies there itself).
std::string SvgDrawer() {
    if (!ChosenSvgDrawer().empty())
        return ChosenSvgDrawer();
    const std::string fromPrograms =
        std::string(TOVALEEN_HELPERS_FROM_PROGRAM) + "/" + kSvgDrawerName;
    const std::string first = platform::PathBesideThisProgram(fromPrograms.c_str()).str();
    for (const std::string& candidate :
         {first, platform::PathBesideThisProgram(kSvgDrawerName).str()})
        if (!candidate.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return first.empty() ? kSvgDrawerName : first;
}

bool IsPng(const std::string& bytes) {
    return bytes.rfind("\x89PNG\r\n\x1A\n", 0) == 0;
}

// The first line the drawer gave as its reason.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200)
        line.resize(200);
    return line;
}

Result<std::string> DrawSvg(const std::string& bytes, const std::atomic<bool>* stop) {
    const Result<platform::BoundedRun> drawn = platform::RunWithinBounds(
        SvgDrawer(), {}, bytes, {kSvgDrawingTime, kSvgDrawingMemory, kMostDrawnPngBytes, stop});
    if (!drawn.ok())
        return Failure{drawn.reason()};
    const platform::BoundedRun& run = drawn.value();
    switch (run.end) {
    case platform::BoundedRun::End::TimedOut:
        return Failure{"the SVG takes longer than " + std::to_string(kSvgDrawingSeconds) +
                       " s to draw"};
    case platform::BoundedRun::End::TooMuchOutput:
        return Failure{"the SVG drawn is more than " + std::to_string(kMostDrawnPngBytes >> 20) +
                       " MiB as PNG"};
    case platform::BoundedRun::End::Stopped:
        return Failure{"the SVG's drawing was stopped"};
    case platform::BoundedRun::End::Signalled:
        return Failure{"the SVG drawer stopped on signal " + std::to_string(run.status)};
    case platform::BoundedRun::End::Exited:
        break;
    }
    if (run.status == 0 && IsPng(run.output))
        return run.output;
    if (run.status == 1 && !run.errors.empty())
        return Failure{FirstLine(run.errors)};
    return Failure{"the SVG drawer ended with status " + std::to_string(run.status)};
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

void UseSvgDrawer(const std::string& path) {
    ChosenSvgDrawer() = path;
}

Result<std::string> ConvertToPng(const std::string& bytes, ConvertedFormat format,
                                 const std::atomic<bool>* stop) {
    if (format == ConvertedFormat::Svg)
        return DrawSvg(bytes, stop);
    const Result<QImage> image =
        format == ConvertedFormat::WebP
            ? ReadWebP(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())))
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
