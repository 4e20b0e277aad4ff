// The image kit's inspection of a picture file as a shared module, so that a program that
// draws nothing loads Qt's GUI libraries (the kit's pixels) only once it meets a picture.

#include "imagekit/module/PictureModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imagekit/ImageKit.h"

namespace {

void Answer(const imagekit::PictureFacts& read, TovaleenPictureFacts* facts) {
    facts->problem = static_cast<int>(read.problem);
    facts->width = read.width;
    facts->height = read.height;
    facts->maxPixels = imagekit::MaxPixels();
    // Cuts the reason to fit, always with its NUL: of 300 bytes the first 255 are kept.
    std::snprintf(facts->reason, sizeof facts->reason, "%s", read.reason.GetString());
}

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so that dlsym finds it by
// the string in the header.
extern "C" __attribute__((visibility("default"))) void
tovaleen_inspect_picture(const char* path, int type, TovaleenPictureFacts* facts) {
    Answer(imagekit::InspectPicture(CString(path), type), facts);
}

extern "C" __attribute__((visibility("default"))) void
tovaleen_peek_picture(const char* path, int type, TovaleenPictureFacts* facts) {
    Answer(imagekit::PeekPicture(CString(path), type), facts);
}

extern "C" __attribute__((visibility("default"))) void
tovaleen_convert_to_png(const unsigned char* bytes, unsigned long size, int format,
                        const void* stop, TovaleenConverted* converted) {
    // Cleared before any work, so that each early return leaves png null, which the client takes
    // as failure.
    converted->png = nullptr;
    converted->size = 0;
    converted->problem[0] = '\0';
    const platform::Result<std::string> result =
        imagekit::ConvertToPng(std::string(reinterpret_cast<const char*>(bytes), size),
                               static_cast<imagekit::ConvertedFormat>(format),
                               static_cast<const std::atomic<bool>*>(stop));
    if (!result.ok()) {
        // strncpy writes no NUL when the reason fills all 255 bytes it may copy, so the last byte
        // is set by hand.
        std::strncpy(converted->problem, result.reason().c_str(), sizeof converted->problem - 1);
        converted->problem[sizeof converted->problem - 1] = '\0';
        return;
    }
    const std::string& png = result.value();
    // malloc(0) may return null, which would pass for a failure, so at least one byte is asked
    // for; size still reports the true length.
    converted->png = static_cast<unsigned char*>(std::malloc(png.size() ? png.size() : 1));
    if (!converted->png) {
        std::strncpy(converted->problem, "out of memory", sizeof converted->problem - 1);
        return;
    }
    std::memcpy(converted->png, png.data(), png.size());
    converted->size = png.size();
}
