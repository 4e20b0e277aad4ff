#pragma once
// An EPUB's picture as a book holds it: a BMP, GIF, JPEG or PNG as it is, a WebP or SVG turned
// into PNG, anything else not at all.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace epub {

struct BookPicture {
    std::string bytes; // the picture file
    int imageType;     // what it really is
};

// What the SVG pictures of one EPUB may take to draw, in all. Each is bounded by the drawer's
// time (imagekit::kSvgDrawingSeconds); an EPUB of many slow ones is bounded too: after
// kMostSlowSvgs of them given up, or kMostSvgDrawingSeconds spent drawing, no other is drawn.
class SvgDrawingBudget {
public:
    static constexpr int kMostSlowSvgs = 2;
    static constexpr int kMostSvgDrawingSeconds = 60;
    // Why no more SVG is drawn, as a text to follow a picture's name; empty while they are.
    std::string WhyNotDrawn() const;
    void Spent(std::chrono::steady_clock::duration drawing);

private:
    std::chrono::steady_clock::duration m_spent{};
    int m_slow = 0;
};

// The picture file a book holds for `bytes`, of the type its first bytes give (an SVG's also
// from the manifest's `mediaType`). When a book cannot hold it, the reason says what the
// picture is, as a text to follow its name. An SVG is drawn within `budget`, when given, and
// given up soon after `stop` is set.
platform::Result<BookPicture> AsBookPicture(std::string bytes, const std::string& mediaType,
                                            SvgDrawingBudget* budget = nullptr,
                                            const std::atomic<bool>* stop = nullptr);

// The picture's width and height as its header gives them, read without decoding it (the page
// reads it whole when it is shown). Fails for a header of `imageType` that gives no size, or
// a size of no pixels or more than the image kit takes, as a text to follow its name.
struct PictureSize {
    int width;
    int height;
};
platform::Result<PictureSize> HeaderSize(const std::string& bytes, int imageType);

// What a picture is, from its first bytes; an SVG also from the manifest's `mediaType`.
enum class PictureFormat { Unknown, Bmp, Jpeg, Gif, Png, WebP, Svg };
PictureFormat FormatOf(const std::string& bytes, const std::string& mediaType);
// The image type of the file a book holds for a picture of the format.
int BookImageType(PictureFormat format);
// Why a book can't hold the picture before it is converted (a format it does not take, an SVG
// that can't be drawn; an SVG's bytes are looked at whole), as a text to follow its name;
// empty when nothing stands in its way.
std::string WhyNotHeld(PictureFormat format, const std::string& bytes);
// The size a WebP or an SVG picture will have once converted, from its header (a WebP's) or
// its root element's size or view box (an SVG's, in pixels); nothing where they don't say.
std::optional<PictureSize> ConvertedSize(PictureFormat format, const std::string& bytes);

} // namespace epub
