#pragma once
// The picture readers behind CImageDededu. Each reads a whole file held in memory into a
// decoded image in the screen's 32-bit format.

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace imagekit {

// A 32-bit screen bitmap of more than 256 MiB is refused, the same default limit Qt's own
// image reader uses.
constexpr std::int64_t kMaxPixels = 67'108'864;

using FileBytes = std::span<const std::uint8_t>;

struct Limits {
    std::int64_t maxPixels = kMaxPixels;
    // Progressive JPEG files can hold thousands of tiny scans that each cost a full pass over
    // the coefficients; real files have a handful.
    int maxJpegScans = 500;
};

// Why a reader gave no picture. A picture cut short after its first row is kept, with the
// rows it never reached shown black, and counts as read.
enum class ReadError {
    None,
    CannotOpen,    // missing, a directory, unreadable, or too large to hold
    NotThisFormat, // the bytes do not start as the named format
    Unsupported,   // a valid form this kit does not read (12-bit JPEG, OS/2 Huffman BMP, ...)
    Corrupt,       // the header or the data contradict themselves before any row came out
    TooLarge,      // the picture would need more than Limits::maxPixels pixels
    OutOfMemory,
};

// A device-independent bitmap in the screen's format (QImage::Format_RGB32).
struct DecodedImage {
    QImage pixels;
    // Why the reader gave no picture ("bad Huffman table", "too large: 9000 x 9000"), or where
    // a picture kept in part ends ("the data ends after row 212 of 480"); empty for a whole
    // picture. Named by the reader that found it.
    std::string reason;
};

[[nodiscard]] ReadError ReadBmp(FileBytes file, DecodedImage& image, const Limits& limits = {});
[[nodiscard]] ReadError ReadGif(FileBytes file, DecodedImage& image, const Limits& limits = {});
[[nodiscard]] ReadError ReadJpeg(FileBytes file, DecodedImage& image, const Limits& limits = {});
[[nodiscard]] ReadError ReadPng(FileBytes file, DecodedImage& image, const Limits& limits = {});

// Reads the file at `path` as the format of the image type code; IMAGETYPE_NONE and codes
// that name no format give NotThisFormat without opening the file.
[[nodiscard]] ReadError ReadPicture(const char* path, int type, DecodedImage& image, const Limits& limits = {});

} // namespace imagekit
