// The image kit's inspection of a picture file as a shared module, so that a program that
// draws nothing loads Qt's GUI libraries (the kit's pixels) only once it meets a picture.

#include "imagekit/module/PictureModule.h"

#include <cstdio>

#include "imagekit/ImageKit.h"

extern "C" __attribute__((visibility("default"))) void
tovaleen_inspect_picture(const char* path, int type, TovaleenPictureFacts* facts) {
    const imagekit::PictureFacts read = imagekit::InspectPicture(CString(path), type);
    facts->problem = static_cast<int>(read.problem);
    facts->width = read.width;
    facts->height = read.height;
    facts->maxPixels = imagekit::MaxPixels();
    std::snprintf(facts->reason, sizeof facts->reason, "%s", read.reason.GetString());
}
