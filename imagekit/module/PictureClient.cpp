// The image kit's inspection for a program that draws nothing: the same calls, answered by
// the picture module, which is loaded (and Qt's GUI libraries with it) at the first picture.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include "imagekit/module/PictureModule.h"
#include "imagekit/ImageKit.h"
#include "platform/ToolRuntime.h"

namespace imagekit {
namespace {

// Without the module no picture can be judged; saying nothing would judge them all wrongly.
[[noreturn]] void ModuleMissing(const char* why) {
    std::fprintf(stderr, "tovaleen-tool: cannot load %s: %s\n", TOVALEEN_PICTURE_MODULE, why);
    std::exit(EXIT_FAILURE);
}

TovaleenInspectPicture Inspector() {
    static const TovaleenInspectPicture inspect = [] {
        void* module = platform::LoadBesideThisProgram(TOVALEEN_PICTURE_MODULE);
        if (!module) {
            const char* why = dlerror();
            ModuleMissing(why ? why : std::strerror(errno));
        }
        void* entry = dlsym(module, kTovaleenInspectPictureSymbol);
        if (!entry)
            ModuleMissing(dlerror());
        return reinterpret_cast<TovaleenInspectPicture>(entry);
    }();
    return inspect;
}

TovaleenPictureFacts Inspect(const char* path, int type) {
    TovaleenPictureFacts facts{};
    Inspector()(path, type, &facts);
    return facts;
}

} // namespace

PictureFacts InspectPicture(const CString& path, int type) {
    const TovaleenPictureFacts facts = Inspect(path.GetString(), type);
    return {static_cast<PictureProblem>(facts.problem), facts.width, facts.height,
            CString(facts.reason)};
}

long long MaxPixels() {
    static const long long maxPixels = Inspect("", IMAGETYPE_NONE).maxPixels;
    return maxPixels;
}

} // namespace imagekit
