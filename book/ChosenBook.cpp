#include "book/ChosenBook.h"

#include <filesystem>
#include <system_error>

#include "epub/Imported.h"
#include "page/CaptionFit.h"
#include "platform/Modal.h"

int LoadChosenBook(Book& book, const CString& path) {
    if (!epub::IsEpubName(path.str()))
        return book.Load(path);
    const platform::Result<std::filesystem::path> imported =
        epub::ImportedBook(path.str(), WordsOnFirstView);
    if (!imported.ok()) {
        book.m_bNoBook = TRUE;
        AfxMessageBox(("Can't open book: " + imported.reason()).c_str(), MB_ICONWARNING);
        return 0;
    }
    // The pictures, the reading log and the record are the imported book's folder's.
    std::error_code error;
    std::filesystem::current_path(imported.value().parent_path(), error);
    const int loaded = book.Load(CString(imported.value().string()));
    if (loaded)
        book.m_strPath = path;
    return loaded;
}
