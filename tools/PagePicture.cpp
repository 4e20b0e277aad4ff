#include "tools/PagePicture.h"

#include <sys/stat.h>

#include "imagekit/ImageKit.h"
#include "page/ImageType.h"

namespace tool {
namespace {

constexpr char kSeparator = '/';

// Whether the file, its links followed, is a regular file.
bool IsRegularFile(const std::string& file) {
    struct stat facts {};
    return ::stat(file.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

// What a page makes of a picture file that is there.
PagePicture InspectFoundPicture(const std::string& file, const CString& name) {
    PagePicture picture;
    picture.type = ImageTypeFromName(name);
    if (picture.type == IMAGETYPE_NONE) {
        picture.verdict = PictureVerdict::NoType;
        return picture;
    }
    const imagekit::PictureFacts facts = imagekit::InspectPicture(CString(file), picture.type);
    picture.reason = facts.reason;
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

} // namespace

PagePicture InspectPagePicture(const std::string& file, const CString& name) {
    return IsRegularFile(file) ? InspectFoundPicture(file, name) : PagePicture();
}

PagePicture BookPictures::Inspect(std::string_view name) {
    if (const auto found = m_found.find(name); found != m_found.end())
        return found->second;
    const std::string& file = FileOf(name);
    if (!FolderExists(file) || !IsRegularFile(file))
        return PagePicture();
    const PagePicture picture = InspectFoundPicture(file, CString(name));
    m_found.emplace(name, picture);
    return picture;
}

// An absolute name stands for itself; a relative one lies in the book's folder.
const std::string& BookPictures::FileOf(std::string_view name) {
    m_file.clear();
    if (!m_bookFolder.empty() && !name.starts_with(kSeparator)) {
        m_file = m_bookFolder;
        if (!m_file.ends_with(kSeparator))
            m_file += kSeparator;
    }
    return m_file.append(name);
}

// Whether the folder part of the file, up to its last separator, is a folder that is there;
// true for a file in the current folder.
bool BookPictures::FolderExists(std::string_view file) {
    const size_t end = file.rfind(kSeparator);
    if (end == std::string_view::npos)
        return true;
    const std::string_view folder = file.substr(0, end + 1);
    if (const auto known = m_folderExists.find(folder); known != m_folderExists.end())
        return known->second;
    // With its closing separator the folder is found only when it is a folder.
    struct stat facts {};
    std::string path(folder);
    const bool exists = ::stat(path.c_str(), &facts) == 0;
    m_folderExists.emplace(std::move(path), exists);
    return exists;
}

} // namespace tool
