#include "tools/PagePicture.h"

#include <sys/stat.h>

#include "page/ImageKit.h"
#include "page/ImageType.h"

namespace tool {
namespace {

constexpr char kSeparator = '/';

// Whether the file, its links followed, is a regular file.
bool IsRegularFile(const std::string& file) {
    struct stat facts {};
    return ::stat(file.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

PagePicture MissingPicture(const CString& name) {
    PagePicture picture;
    picture.type = ImageTypeFromName(name);
    picture.verdict = PictureVerdict::Missing;
    return picture;
}

} // namespace

PagePicture InspectPagePicture(const std::string& file, const CString& name) {
    if (!IsRegularFile(file))
        return MissingPicture(name);
    PagePicture picture;
    picture.type = ImageTypeFromName(name);
    if (picture.type == IMAGETYPE_NONE) {
        picture.verdict = PictureVerdict::NoType;
        return picture;
    }
    const imagekit::PictureFacts facts = imagekit::InspectPicture(CString(file), picture.type);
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

PagePicture BookPictures::Inspect(const CString& name) {
    if (const auto found = m_found.find(name.str()); found != m_found.end())
        return found->second;
    const std::string file = FileOf(name.str());
    if (!FolderExists(file))
        return MissingPicture(name);
    const PagePicture picture = InspectPagePicture(file, name);
    if (picture.verdict != PictureVerdict::Missing)
        m_found.emplace(name.str(), picture);
    return picture;
}

// An absolute name stands for itself; a relative one lies in the book's folder.
std::string BookPictures::FileOf(const std::string& name) const {
    if (m_bookFolder.empty() || name.starts_with(kSeparator))
        return name;
    std::string file = m_bookFolder;
    if (!file.ends_with(kSeparator))
        file += kSeparator;
    return file += name;
}

// Whether the folder part of the file, up to its last separator, is a folder that is there;
// true for a file in the current folder.
bool BookPictures::FolderExists(const std::string& file) {
    const size_t end = file.rfind(kSeparator);
    if (end == std::string::npos)
        return true;
    std::string folder = file.substr(0, end + 1);
    if (const auto known = m_folderExists.find(folder); known != m_folderExists.end())
        return known->second;
    // With its closing separator the folder is found only when it is a folder.
    struct stat facts {};
    const bool exists = ::stat(folder.c_str(), &facts) == 0;
    m_folderExists.emplace(std::move(folder), exists);
    return exists;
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
