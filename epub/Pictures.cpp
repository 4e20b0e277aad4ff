/*
 * Tells a picture's format from its bytes, measures it from its header and turns it into bytes a
 * book can hold. BMP, GIF, JPEG and PNG pass unchanged, while WebP and SVG are converted to PNG.
 * Sizes are read without decoding the picture, so one too large can be refused early. SVG drawing
 * may be charged to a budget, which is asked before a drawing and told of its time afterwards. The
 * reasons given are predicates such as "is larger than the reader takes", so that a caller can put
 * the picture's name before them.
 */
#include "epub/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "epub/Markup.h"
#include "imagekit/ImageKit.h"

namespace epub {
namespace {

using Format = PictureFormat;

// Ties a format recognised in the EPUB to the type of the file written for it; the two differ
// where the picture is converted.
struct FormatFacts {
    Format format;
    int imageType; // of the file written
};
// WebP and SVG are listed as PNG because AsBookPicture converts them. Format::Unknown has no row,
// so FactsOf gives null for it and BookImageType gives IMAGETYPE_NONE.
constexpr FormatFacts kFormats[] = {
    {Format::Bmp, IMAGETYPE_BMP}, {Format::Jpeg, IMAGETYPE_JPEG}, {Format::Gif, IMAGETYPE_GIF},
    {Format::Png, IMAGETYPE_PNG}, {Format::WebP, IMAGETYPE_PNG},  {Format::Svg, IMAGETYPE_PNG},
};

const FormatFacts* FactsOf(Format format) {
    for (const FormatFacts& facts : kFormats)
        if (facts.format == format)
            return &facts;
    return nullptr;
}

// Bytes shorter than the prefix compare as different, so no length check is needed before the
// call.
bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// The bytes decide before the media type does: a JPEG declared as "image/png" is still a JPEG. The
// media type counts only for SVG, which is text and has no fixed signature.
Format FormatOf(const std::string& bytes, const std::string& mediaType) {
    if (StartsWith(bytes, "\xFF\xD8\xFF"))
        return Format::Jpeg;
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return Format::Png;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return Format::Gif;
    if (StartsWith(bytes, "BM"))
        return Format::Bmp;
    if (StartsWith(bytes, "RIFF") && bytes.compare(8, 4, "WEBP") == 0)
        return Format::WebP;
    // Skips white space and the bytes of a UTF-8 byte order mark, so that "<" can be found as the
    // first real character.
    const size_t start = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (mediaType == "image/svg+xml" || (start != std::string::npos && bytes[start] == '<' &&
                                         bytes.find("<svg", start) != std::string::npos))
        return Format::Svg;
    return Format::Unknown;
}

namespace {

// Why an SVG is not drawn, or empty: drawing it must read no other file, so it may name only
// its own parts and data it holds. Its drawing is bounded in time and memory where it is drawn
// (imagekit::ConvertToPng).
std::string WhySvgIsNotDrawn(const std::string& bytes) {
    const platform::Result<Document> document = ParseXml(bytes);
    if (!document.ok())
        return "is an SVG that needs other files to be drawn";
    // "#gradient" points into the SVG itself and "data:" carries its own content; any other
    // reference that isn't empty would need a further file.
    for (const std::string& href : HrefsOf(RootOf(document.value().get())))
        if (!href.empty() && href[0] != '#' && href.rfind("data:", 0) != 0)
            return "is an SVG that needs other files to be drawn";
    return {};
}

// Goes through unsigned char because plain char may be signed, and 0xFF would otherwise widen to
// -1 and spoil the shifts. The index isn't checked here: callers compare with the size first.
unsigned Byte(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}
unsigned BigEndian16(const std::string& bytes, size_t at) {
    return Byte(bytes, at) << 8 | Byte(bytes, at + 1);
}
unsigned LittleEndian16(const std::string& bytes, size_t at) {
    return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}
uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return uint32_t{BigEndian16(bytes, at)} << 16 | BigEndian16(bytes, at + 2);
}
uint32_t LittleEndian32(const std::string& bytes, size_t at) {
    return LittleEndian16(bytes, at) | uint32_t{LittleEndian16(bytes, at + 2)} << 16;
}

// A JPEG's size from its first frame header, the markers before it stepped over.
std::optional<PictureSize> JpegSize(const std::string& bytes) {
    size_t at = 2; // after the start of image
    // A marker takes two bytes and its length two more, so four must be left to read them.
    while (at + 4 <= bytes.size()) {
        if (Byte(bytes, at) != 0xFF)
            return std::nullopt;
        const unsigned marker = Byte(bytes, at + 1);
        if (marker == 0xFF) { // fill
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // the image ends or its data starts
            return std::nullopt;
        const unsigned length = BigEndian16(bytes, at + 2);
        // C0 to CF are frame headers, apart from C4, C8 and CC, which share the range but hold no
        // size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // After the marker and the length comes one byte of precision, then the height at 5 and
        // the width at 7, so nine bytes are needed.
        if (frame && length >= 7 && at + 9 <= bytes.size())
            return PictureSize{static_cast<int>(BigEndian16(bytes, at + 7)),
                               static_cast<int>(BigEndian16(bytes, at + 5))};
        if (length < 2)
            return std::nullopt;
        // The length counts its own two bytes but not the marker's: a segment at 2 with a length
        // of 16 puts the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

// Reads width and height at the fixed offsets of each format, once the bytes are long enough to
// hold them; JPEG alone has to be searched. Whether the size makes sense is left to HeaderSize.
std::optional<PictureSize> SizeFromHeader(const std::string& bytes, int imageType) {
    switch (imageType) {
    case IMAGETYPE_JPEG:
        return JpegSize(bytes);
    case IMAGETYPE_PNG:
        // The sides are unsigned 32-bit numbers; one past INT32_MAX would turn negative in the
        // cast to int.
        if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0 ||
            BigEndian32(bytes, 16) > INT32_MAX || BigEndian32(bytes, 20) > INT32_MAX)
            return std::nullopt;
        return PictureSize{static_cast<int>(BigEndian32(bytes, 16)),
                           static_cast<int>(BigEndian32(bytes, 20))};
    case IMAGETYPE_GIF:
        if (bytes.size() < 10)
            return std::nullopt;
        return PictureSize{static_cast<int>(LittleEndian16(bytes, 6)),
                           static_cast<int>(LittleEndian16(bytes, 8))};
    case IMAGETYPE_BMP: {
        if (bytes.size() < 26)
            return std::nullopt;
        // This older header has 16-bit sides, while the later ones have signed 32-bit sides at 18
        // and 22.
        if (LittleEndian32(bytes, 14) == 12) // the OS/2 core header
            return PictureSize{static_cast<int>(LittleEndian16(bytes, 18)),
                               static_cast<int>(LittleEndian16(bytes, 20))};
        const auto width = static_cast<int32_t>(LittleEndian32(bytes, 18));
        const auto height = static_cast<int32_t>(LittleEndian32(bytes, 22));
        // INT32_MIN has no positive counterpart in 32 bits, so negating it below would overflow.
        if (height == INT32_MIN)
            return std::nullopt;
        return PictureSize{width, height < 0 ? -height : height}; // a negative height: top-down
    }
    default:
        return std::nullopt;
    }
}

// A WebP's canvas from its first chunk: a lossy frame's, a lossless bitstream's, or the
// extended header's.
std::optional<PictureSize> WebPSize(const std::string& bytes) {
    // The longest read below ends at byte 29, in the extended header's height, so one check serves
    // all three kinds.
    if (bytes.size() < 30)
        return std::nullopt;
    // The three bytes are the start code of a key frame. The sides after it have 14 bits each; the
    // mask takes off the two scaling bits above them.
    if (bytes.compare(12, 4, "VP8 ") == 0 && Byte(bytes, 23) == 0x9D && Byte(bytes, 24) == 0x01 &&
        Byte(bytes, 25) == 0x2A)
        return PictureSize{static_cast<int>(LittleEndian16(bytes, 26) & 0x3FFF),
                           static_cast<int>(LittleEndian16(bytes, 28) & 0x3FFF)};
    if (bytes.compare(12, 4, "VP8L") == 0 && Byte(bytes, 20) == 0x2F) {
        // Both sides are packed into one number, 14 bits each and stored less one, so a field of
        // 0x3FFF means 16384 pixels.
        const uint32_t bits = LittleEndian32(bytes, 21);
        return PictureSize{static_cast<int>((bits & 0x3FFF) + 1),
                           static_cast<int>(((bits >> 14) & 0x3FFF) + 1)};
    }
    if (bytes.compare(12, 4, "VP8X") == 0) {
        // The canvas sides are 24-bit little-endian numbers, also stored less one.
        const auto side = [&](size_t at) {
            return static_cast<int>(
                (Byte(bytes, at) | Byte(bytes, at + 1) << 8 | Byte(bytes, at + 2) << 16) + 1);
        };
        return PictureSize{side(24), side(27)};
    }
    return std::nullopt;
}

// A length of an SVG's root in pixels: a plain number or one in "px"; nothing for another unit.
std::optional<double> SvgLength(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Written as !(value > 0) so that NaN is refused too. "100px" gives 100, while "100%" and
    // "10cm" give nothing and leave the size to the view box.
    if (end == text.c_str() || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    const std::string unit(end);
    if (!unit.empty() && unit != "px")
        return std::nullopt;
    return value;
}

// An SVG's size as it is converted: its width and height, else its view box's, at most the
// converted bound on its longer side.
std::optional<PictureSize> SvgSize(const std::string& bytes) {
    const platform::Result<Document> document = ParseXml(bytes);
    if (!document.ok())
        return std::nullopt;
    const _xmlNode* root = RootOf(document.value().get());
    std::optional<double> width = SvgLength(Attribute(root, "width"));
    std::optional<double> height = SvgLength(Attribute(root, "height"));
    // If either side is missing, both come from the view box, whose last two numbers are its width
    // and height: width="100%" with "0 0 400 300" gives 400 by 300.
    if (!width || !height) {
        double box[4] = {};
        if (std::sscanf(Attribute(root, "viewBox").c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf",
                        &box[0], &box[1], &box[2], &box[3]) != 4 ||
            !(box[2] > 0) || !(box[3] > 0) || !std::isfinite(box[2]) || !std::isfinite(box[3]))
            return std::nullopt;
        width = box[2];
        height = box[3];
    }
    // Both sides shrink by one factor, which keeps the proportions; a smaller drawing isn't
    // enlarged. A very thin one could round to 0, hence the lower bound of 1.
    const double longer = std::max(*width, *height);
    const double scale =
        longer > imagekit::kMaxConvertedSide ? imagekit::kMaxConvertedSide / longer : 1.0;
    return PictureSize{std::max(1, static_cast<int>(std::lround(*width * scale))),
                       std::max(1, static_cast<int>(std::lround(*height * scale)))};
}

} // namespace

platform::Result<PictureSize> HeaderSize(const std::string& bytes, int imageType) {
    const std::optional<PictureSize> size = SizeFromHeader(bytes, imageType);
    if (!size)
        return platform::Failure{"has no header that gives its size"};
    if (size->width <= 0 || size->height <= 0)
        return platform::Failure{"is a picture of no pixels"};
    // Widened before multiplying: 65535 by 65535 is more than a 32-bit int holds.
    if (int64_t{size->width} * size->height > imagekit::MaxPixels())
        return platform::Failure{"is larger than the reader takes"};
    return *size;
}

int BookImageType(PictureFormat format) {
    const FormatFacts* facts = FactsOf(format);
    return facts ? facts->imageType : IMAGETYPE_NONE;
}

std::string WhyNotHeld(PictureFormat format, const std::string& bytes) {
    if (format == Format::Unknown)
        return "is no BMP, GIF, JPEG, PNG, WebP or SVG picture";
    return format == Format::Svg ? WhySvgIsNotDrawn(bytes) : std::string();
}

// For the converted formats only. The others give nothing here, as HeaderSize reads theirs from
// the file's own header.
std::optional<PictureSize> ConvertedSize(PictureFormat format, const std::string& bytes) {
    if (format == Format::WebP)
        return WebPSize(bytes);
    if (format == Format::Svg)
        return SvgSize(bytes);
    return std::nullopt;
}

// Empty while drawing may go on. The limits are checked before a drawing starts, so the one that
// crosses a limit is still finished and the next is refused.
std::string SvgDrawingBudget::WhyNotDrawn() const {
    if (m_slow >= kMostSlowSvgs)
        return "is an SVG left undrawn: " + std::to_string(m_slow) +
               " of the EPUB's SVG pictures took too long to draw already";
    if (m_spent >= std::chrono::seconds(kMostSvgDrawingSeconds))
        return "is an SVG left undrawn: the EPUB's SVG pictures took more than " +
               std::to_string(kMostSvgDrawingSeconds) + " s to draw already";
    return {};
}

// A drawing adds to the total, and also to the count of slow ones if it took at least the time set
// for a single drawing.
void SvgDrawingBudget::Spent(std::chrono::steady_clock::duration drawing) {
    m_spent += drawing;
    if (drawing >= std::chrono::seconds(imagekit::kSvgDrawingSeconds))
        ++m_slow;
}

// Checks the format and the budget before converting, so a refused picture costs no drawing time.
// `budget` may be null, which leaves drawing unlimited by it.
platform::Result<BookPicture> AsBookPicture(std::string bytes, const std::string& mediaType,
                                            SvgDrawingBudget* budget,
                                            const std::atomic<bool>* stop) {
    const Format format = FormatOf(bytes, mediaType);
    if (const std::string why = WhyNotHeld(format, bytes); !why.empty())
        return platform::Failure{why};
    if (format == Format::Svg && budget)
        if (const std::string why = budget->WhyNotDrawn(); !why.empty())
            return platform::Failure{why};
    const int imageType = BookImageType(format);
    if (format != Format::WebP && format != Format::Svg)
        return BookPicture{std::move(bytes), imageType};
    const auto start = std::chrono::steady_clock::now();
    platform::Result<std::string> png = imagekit::ConvertToPng(
        bytes,
        format == Format::WebP ? imagekit::ConvertedFormat::WebP : imagekit::ConvertedFormat::Svg,
        stop);
    // Charged before the result is looked at, so an SVG that fails after a long drawing uses up
    // the budget too. WebP conversions aren't charged.
    if (budget && format == Format::Svg)
        budget->Spent(std::chrono::steady_clock::now() - start);
    if (!png.ok())
        return platform::Failure{"could not be converted to PNG: " + png.reason()};
    return BookPicture{std::move(png.value()), imageType};
}

} // namespace epub
