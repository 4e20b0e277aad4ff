#include "tools/PagePicture.h"

#include "page/ImageKit.h"
#include "page/ImageType.h"

namespace tool {

PagePicture InspectPagePicture(const std::filesystem::path& file, const CString& name) {
    PagePicture picture;
    picture.type = ImageTypeFromName(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        picture.verdict = PictureVerdict::Missing;
        return picture;
    }
    if (picture.type == IMAGETYPE_NONE) {
        picture.verdict = PictureVerdict::NoType;
        return picture;
    }
    const imagekit::PictureFacts facts =
        imagekit::InspectPicture(CString(file.string()), picture.type);
    switch (facts.problem) {
    case imagekit::PictureProblem::None:
        picture.verdict = PictureVerdict::Shows;
        picture.width = facts.width;
        picture.height = facts.height;
        break;
    case imagekit::PictureProblem::TooLarge:
        picture.verdict = PictureVerdict::TooLarge;
        break;
    case imagekit::PictureProblem::Unreadable:
        picture.verdict = PictureVerdict::Unreadable;
        break;
    }
    return picture;
}

const char* TypeName(int type) {
    switch (type) {
    case IMAGETYPE_BMP:
        return "BMP";
    case IMAGETYPE_JPEG:
        return "JPEG";
    case IMAGETYPE_GIF:
        return "GIF";
    case IMAGETYPE_PNG:
        return "PNG";
    default:
        return "unknown";
    }
}

const char* TypeExtension(int type) {
    switch (type) {
    case IMAGETYPE_BMP:
        return "bmp";
    case IMAGETYPE_JPEG:
        return "jpg";
    case IMAGETYPE_GIF:
        return "gif";
    case IMAGETYPE_PNG:
        return "png";
    default:
        return "";
    }
}

} // namespace tool
