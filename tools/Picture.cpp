// tovaleen-tool picture: shows what the reader makes of picture files, exactly as a page
// would: the image type its name gives, then the screen bitmap the image kit makes of it.

#include <cstdio>
#include <memory>
#include <string>

#include "imagekit/ImageKit.h"
#include "page/ImageType.h"
#include "platform/BitmapFile.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"
#include "tools/ToolFiles.h"

namespace tool {
namespace {

constexpr const char* kUsage = "picture [-o OUT.png] [--force] FILE...";

// The page's bitmap for the file, or null when none came out, with the reason.
std::unique_ptr<CBitmap> PageBitmap(const CString& file, int type, CString& reason) {
    if (type == IMAGETYPE_NONE) {
        reason = "its name gives no picture type";
        return nullptr;
    }
    CImageDededu image;
    const bool read = image.LoadFile(file, type);
    reason = image.Reason();
    return read ? std::unique_ptr<CBitmap>(image.CreateBitmap()) : nullptr;
}

int RunPicture(const Arguments& arguments) {
    std::string output;
    bool force = false;
    Arguments files;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-o") {
            if (i + 1 >= arguments.size() || !output.empty())
                return UsageError(kUsage);
            output = arguments[++i];
        } else if (arguments[i] == "--force") {
            if (force)
                return UsageError(kUsage);
            force = true;
        } else if (arguments[i].size() > 1 && arguments[i][0] == '-') {
            return UsageError(kUsage);
        } else {
            files.push_back(arguments[i]);
        }
    }
    if (files.empty() || (!output.empty() && files.size() != 1))
        return UsageError(kUsage);
    if (!output.empty()) {
        if (const auto refused = RefusedPictureOutput(output, force)) {
            std::fprintf(stderr, "tovaleen-tool: %s\n", Shown(*refused).c_str());
            return kFailure;
        }
    }

    int status = kSuccess;
    for (const std::string& name : files) {
        const CString file(name);
        // The type comes from the file's own name: a dot in a folder's name is no extension.
        const int type = ImageTypeFromFileName(file);
        CString reason;
        const std::unique_ptr<CBitmap> bitmap = PageBitmap(file, type, reason);
        const std::string shown = Shown(name);
        BITMAP record{};
        if (!bitmap || !bitmap->GetObject(sizeof record, &record)) {
            std::printf("%s: %d not read: %s\n", shown.c_str(), type, Shown(reason.str()).c_str());
            status = kFailure;
            continue;
        }
        std::printf("%s: %d %ldx%ld\n", shown.c_str(), type, static_cast<long>(record.bmWidth),
                    static_cast<long>(record.bmHeight));
        if (output.empty())
            continue;
        if (const platform::Outcome saved = SaveBitmapPng(*bitmap, CString(output)); !saved.ok())
            status = CannotWrite(output, saved.reason());
    }
    return status;
}

const Registration registration("picture", kUsage, RunPicture, Drawing::DrawsNothing);

} // namespace
} // namespace tool
