#include "book/ChosenBook.h"

#include <filesystem>
#include <system_error>

#include "book/ComingPictures.h"
#include "epub/Imported.h"
#include "page/CaptionFit.h"
#include "platform/Modal.h"

int LoadChosenBook(Book& book, const CString& path, uint64_t unpackAtOnce) {
    // Pictures still coming for the book being left stop first: the import of the same EPUB,
    // done again, would remove what they write.
    book.m_pComing.reset();
    if (!epub::IsEpubName(path.str()))
        return book.Load(path);
    platform::Result<epub::ImportedFirst> imported =
        epub::ImportBookFirst(path.str(), WordsOnFirstView, unpackAtOnce);
    if (!imported.ok()) {
        book.m_bNoBook = TRUE;
        AfxMessageBox(("Can't open book: " + imported.reason()).c_str(), MB_ICONWARNING);
        return 0;
    }
    // The pictures, the reading log and the record are the imported book's folder's.
    std::error_code error;
    const std::filesystem::path& importedBook = imported.value().book;
    std::filesystem::current_path(importedBook.parent_path(), error);
    const int loaded = book.Load(CString(importedBook.string()));
    if (!loaded)
        return 0;
    book.m_strPath = path;
    if (imported.value().pictures)
        book.m_pComing =
            std::make_unique<ComingPictures>(book, std::move(imported.value().pictures));
    return loaded;
}
