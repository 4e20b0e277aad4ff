#pragma once
// What a page of a book makes of its picture: the rule the reader follows, for the commands
// that check and make books.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/String.h"

namespace tool {

// Why a page shows no picture, in the order in which the reader meets them.
enum class PictureVerdict {
    Shows,
    Missing,    // no file under that name
    NoType,     // the name's first dot gives no picture type
    Unreadable, // not a readable picture of the type the name gives
    TooLarge,   // more pixels than the image kit takes
};

struct PagePicture {
    PictureVerdict verdict = PictureVerdict::Missing;
    int type = -1; // the image type code the name gives, once its file is found
    int width = 0; // of the picture shown
    int height = 0;
    CString reason; // why it is unreadable or too large, or where a picture shown in part ends
};

// The picture that a page naming `name` shows, its file being `file` (the name resolved
// against the book's folder).
PagePicture InspectPagePicture(const std::string& file, const CString& name);

// The pictures that the pages of one book show, the names resolved against the book's folder.
// A book may name one picture on many pages, or many pictures in a folder that is not there:
// each file found is read once, and each folder is looked for once.
class BookPictures {
public:
    explicit BookPictures(std::string bookFolder) : m_bookFolder(std::move(bookFolder)) {}

    PagePicture Inspect(std::string_view name);

private:
    const std::string& FileOf(std::string_view name);
    bool FolderExists(std::string_view file);

    std::string m_bookFolder;
    std::string m_file; // the last name's file
    std::map<std::string, bool, std::less<>> m_folderExists;
    std::map<std::string, PagePicture, std::less<>> m_found; // by name, for files that are there
};

} // namespace tool
