// The image kit's inspection of a picture file as a shared module, so that a program that
// draws nothing loads Qt's GUI libraries (the kit's pixels) only once it meets a picture.

#include "imagekit/module/PictureModule.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "imagekit/ImageKit.h"

namespace {

// An SVG's text needs fonts, which need Qt's GUI layer: started on the offscreen platform at
// the first conversion in a program that has none, for the rest of its run.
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

} // namespace

extern "C" __attribute__((visibility("default"))) void
tovaleen_inspect_picture(const char* path, int type, TovaleenPictureFacts* facts) {
    const imagekit::PictureFacts read = imagekit::InspectPicture(CString(path), type);
    facts->problem = static_cast<int>(read.problem);
    facts->width = read.width;
    facts->height = read.height;
    facts->maxPixels = imagekit::MaxPixels();
    std::snprintf(facts->reason, sizeof facts->reason, "%s", read.reason.GetString());
}

extern "C" __attribute__((visibility("default"))) void
tovaleen_convert_to_png(const unsigned char* bytes, unsigned long size, int format,
                        TovaleenConverted* converted) {
    StartGuiLayer();
    converted->png = nullptr;
    converted->size = 0;
    converted->problem[0] = '\0';
    const platform::Result<std::string> result =
        imagekit::ConvertToPng(std::string(reinterpret_cast<const char*>(bytes), size),
                               static_cast<imagekit::ConvertedFormat>(format));
    if (!result.ok()) {
        std::strncpy(converted->problem, result.reason().c_str(), sizeof converted->problem - 1);
        converted->problem[sizeof converted->problem - 1] = '\0';
        return;
    }
    const std::string& png = result.value();
    converted->png = static_cast<unsigned char*>(std::malloc(png.size() ? png.size() : 1));
    if (!converted->png) {
        std::strncpy(converted->problem, "out of memory", sizeof converted->problem - 1);
        return;
    }
    std::memcpy(converted->png, png.data(), png.size());
    converted->size = png.size();
}
