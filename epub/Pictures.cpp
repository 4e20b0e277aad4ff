#include "epub/Pictures.h"

#include <string_view>
#include <utility>

#include "epub/Markup.h"
#include "imagekit/ImageKit.h"

namespace epub {
namespace {

enum class Format { Unknown, Bmp, Jpeg, Gif, Png, WebP, Svg };

struct FormatFacts {
    Format format;
    int imageType; // of the file written
};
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

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

// What the picture really is, from its first bytes; an SVG also from what the manifest says.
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
    const size_t start = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (mediaType == "image/svg+xml" || (start != std::string::npos && bytes[start] == '<' &&
                                         bytes.find("<svg", start) != std::string::npos))
        return Format::Svg;
    return Format::Unknown;
}

// Whether an SVG names nothing but its own parts and data it holds: drawing it must read no
// other file.
bool SvgStandsAlone(const std::string& bytes) {
    const platform::Result<Document> document = ParseXml(bytes);
    if (!document.ok())
        return false;
    for (const std::string& href : HrefsOf(RootOf(document.value().get())))
        if (!href.empty() && href[0] != '#' && href.rfind("data:", 0) != 0)
            return false;
    return true;
}

} // namespace

platform::Result<BookPicture> AsBookPicture(std::string bytes, const std::string& mediaType) {
    const Format format = FormatOf(bytes, mediaType);
    if (format == Format::Unknown)
        return platform::Failure{"is no BMP, GIF, JPEG, PNG, WebP or SVG picture"};
    if (format == Format::Svg && !SvgStandsAlone(bytes))
        return platform::Failure{"is an SVG that needs other files to be drawn"};
    const int imageType = FactsOf(format)->imageType;
    if (format != Format::WebP && format != Format::Svg)
        return BookPicture{std::move(bytes), imageType};
    platform::Result<std::string> png =
        imagekit::ConvertToPng(bytes, format == Format::WebP ? imagekit::ConvertedFormat::WebP
                                                             : imagekit::ConvertedFormat::Svg);
    if (!png.ok())
        return platform::Failure{"could not be converted to PNG: " + png.reason()};
    return BookPicture{std::move(png.value()), imageType};
}

} // namespace epub
