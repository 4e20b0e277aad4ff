#pragma once
// The one entry of the picture module, as the module and its loader see it.

extern "C" {

struct TovaleenPictureFacts {
    int problem; // an imagekit::PictureProblem
    int width;
    int height;
    long long maxPixels;
    char reason[256]; // why, as imagekit::PictureFacts::reason; NUL-terminated
};

// Reads the file as the type names, exactly as a page does.
void tovaleen_inspect_picture(const char* path, int type, TovaleenPictureFacts* facts);
using TovaleenInspectPicture = decltype(&tovaleen_inspect_picture);

inline constexpr const char* kTovaleenInspectPictureSymbol = "tovaleen_inspect_picture";

// As tovaleen_inspect_picture, from the picture's header and its first row alone.
void tovaleen_peek_picture(const char* path, int type, TovaleenPictureFacts* facts);
inline constexpr const char* kTovaleenPeekPictureSymbol = "tovaleen_peek_picture";

struct TovaleenConverted {
    unsigned char* png; // malloc'd, for the caller to free; null when the picture is not converted
    unsigned long size;
    char problem[256];
};

// Converts the picture's bytes (a WebP or an SVG, an imagekit::ConvertedFormat) into PNG,
// given up when `stop` (a std::atomic<bool>, or null) is set.
void tovaleen_convert_to_png(const unsigned char* bytes, unsigned long size, int format,
                             const void* stop, TovaleenConverted* converted);
using TovaleenConvertToPng = decltype(&tovaleen_convert_to_png);

inline constexpr const char* kTovaleenConvertToPngSymbol = "tovaleen_convert_to_png";
}
