// The image kit's inspection for a program that draws nothing: the same calls, answered by
// the picture module, which is loaded (and Qt's GUI libraries with it) at the first picture.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include "imagekit/ImageKit.h"
#include "imagekit/module/PictureModule.h"
#include "platform/ToolRuntime.h"

namespace imagekit {
namespace {

// Without the module no picture can be judged; saying nothing would judge them all wrongly.
[[noreturn]] void ModuleMissing(const char* why) {
    std::fprintf(stderr, "tovaleen-tool: cannot load %s: %s\n", TOVALEEN_PICTURE_MODULE, why);
    std::exit(EXIT_FAILURE);
}

void* Module() {
    // The initialiser runs once, even when several threads ask for their first picture together,
    // and the handle is never closed here, so the function pointers taken from it stay good. A
    // failed load exits the program, so callers need no null check.
    static void* const module = [] {
        void* loaded = platform::LoadBesideThisProgram(TOVALEEN_PICTURE_MODULE);
        if (!loaded) {
            // dlerror gives null when the dynamic linker has recorded no failure; errno then
            // supplies the reason.
            const char* why = dlerror();
            ModuleMissing(why ? why : std::strerror(errno));
        }
        return loaded;
    }();
    return module;
}

// The cast checks nothing: Function has to be the type PictureModule.h declares for that symbol,
// hence the decltype aliases.
template <class Function> Function Entry(const char* symbol) {
    void* entry = dlsym(Module(), symbol);
    if (!entry)
        ModuleMissing(dlerror());
    return reinterpret_cast<Function>(entry);
}

TovaleenPictureFacts Inspect(const char* path, int type) {
    static const auto inspect = Entry<TovaleenInspectPicture>(kTovaleenInspectPictureSymbol);
    TovaleenPictureFacts facts{};
    inspect(path, type, &facts);
    return facts;
}

PictureFacts FactsOf(const TovaleenPictureFacts& facts) {
    // Undoes the cast to int in the module's Answer, so both sides must be built with the same
    // PictureProblem values.
    return {static_cast<PictureProblem>(facts.problem), facts.width, facts.height,
            CString(facts.reason)};
}

} // namespace

PictureFacts InspectPicture(const CString& path, int type) {
    return FactsOf(Inspect(path.GetString(), type));
}

PictureFacts PeekPicture(const CString& path, int type) {
    static const auto peek = Entry<decltype(&tovaleen_peek_picture)>(kTovaleenPeekPictureSymbol);
    TovaleenPictureFacts facts{};
    peek(path.GetString(), type, &facts);
    return FactsOf(facts);
}

platform::Result<std::string> ConvertToPng(const std::string& bytes, ConvertedFormat format,
                                           const std::atomic<bool>* stop) {
    static const auto convert = Entry<TovaleenConvertToPng>(kTovaleenConvertToPngSymbol);
    TovaleenConverted converted{};
    convert(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
            static_cast<int>(format), stop, &converted);
    // A null png is the only sign of failure; a result of no bytes still comes with a buffer.
    if (!converted.png)
        return platform::Failure{converted.problem};
    std::string png(reinterpret_cast<const char*>(converted.png), converted.size);
    std::free(converted.png);
    return png;
}

long long MaxPixels() {
    // Answer fills in maxPixels whatever became of the picture, so an empty path with no type is
    // enough to learn the limit, and it is asked for once.
    static const long long maxPixels = Inspect("", IMAGETYPE_NONE).maxPixels;
    return maxPixels;
}

} // namespace imagekit
