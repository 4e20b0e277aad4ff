/*
 * Maps picture file names to image type codes, and those codes back to a display name or an
 * extension. The path variant cuts off the directories and hands the rest to the name variant, so
 * a single extension table serves both.
 */
#include "page/ImageType.h"

#include "imagekit/ImageKit.h"

int ImageTypeFromName(const CString& name) {
    // The file opened would be the name up to its NUL byte, another file than the one named.
    if (name.str().find('\0') != std::string::npos)
        return IMAGETYPE_NONE;
    // The first dot decides: "a.b.png" leaves "b.png", which matches nothing, and "./sun.png"
    // leaves "/sun.png", which is why ImageTypeFromFileName drops the directory first.
    const int dot = name.Find('.');
    if (dot < 0)
        return IMAGETYPE_NONE;
    CString extension = name.Mid(dot + 1);
    extension.MakeLower();
    // "sun." has an empty extension and counts as BMP, whereas "sun" has already returned above.
    if (extension.IsEmpty() || extension == "bmp")
        return IMAGETYPE_BMP;
    if (extension == "jpg" || extension == "jpeg")
        return IMAGETYPE_JPEG;
    if (extension == "gif")
        return IMAGETYPE_GIF;
    if (extension == "png")
        return IMAGETYPE_PNG;
    return IMAGETYPE_NONE;
}

const char* ImageTypeName(int type) {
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

const char* ImageTypeExtension(int type) {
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

int ImageTypeFromFileName(const CString& path) {
    const std::string& text = path.str();
    const size_t slash = text.rfind('/');
    return ImageTypeFromName(slash == std::string::npos ? path : CString(text.substr(slash + 1)));
}
