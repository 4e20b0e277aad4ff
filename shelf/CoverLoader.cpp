#include "shelf/CoverLoader.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "book/Book.h"
#include "epub/Imported.h"
#include "epub/Peek.h"
#include "imagekit/ImageKit.h"
#include "page/ImageType.h"
#include "platform/BitmapFile.h"
#include "platform/Modal.h"
#include "platform/StdioFile.h"
#include "shelf/CoverCache.h"

namespace fs = std::filesystem;

namespace shelf {
namespace {

constexpr const char* kPictureEnding = ".png";
// Marks a book that loads but has no picture to show on its cover.
constexpr const char* kPlainEnding = ".plain";
constexpr unsigned kMostThreads = 4;

// A regular file at the cache's name, not a link to one: it is opened as the logs are.
bool IsCacheFile(const fs::path& file) {
    CStdioFile cached;
    return !file.empty() &&
           cached.Open(file.c_str(),
                       CStdioFile::modeRead | CStdioFile::typeBinary | CStdioFile::modeNoFollow);
}

std::unique_ptr<CBitmap> ReadCached(const fs::path& file) {
    if (!IsCacheFile(file))
        return nullptr;
    CImageDededu image;
    if (!image.LoadFile(CString(file.string()), IMAGETYPE_PNG))
        return nullptr;
    return std::unique_ptr<CBitmap>(image.CreateBitmap());
}

// Written beside its place and renamed into it, so no reader meets half a file.
void Keep(const fs::path& file, const CBitmap* picture) {
    std::error_code error;
    if (file.empty() || fs::is_symlink(fs::symlink_status(file, error)))
        return;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return;
    fs::path part = file;
    part += ".part" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
    // A cover that can't be kept is read again next time: nobody is told. Kept uncompressed, a
    // cover is read back in a fraction of the time, which a shelf's start waits for.
    const bool written =
        picture ? SaveBitmapPng(*picture, CString(part.string()), PngPacking::QuickToRead).ok()
                : static_cast<bool>(std::ofstream(part) << "");
    if (written)
        fs::rename(part, file, error);
    if (!written || error)
        fs::remove(part, error);
}

std::unique_ptr<CBitmap> FirstPicture(const Book& book, const fs::path& bookFile) {
    const CBookPage* first = book.PageAt(0);
    if (!first || first->m_strImageFile.IsEmpty())
        return nullptr;
    // The page finds its picture from the book's folder, the working directory while it shows.
    fs::path picture(first->m_strImageFile.str());
    // The path is completed here because several threads read different books at once, and the
    // working directory belongs to the whole process.
    if (picture.is_relative())
        picture = bookFile.parent_path() / picture;
    return imagekit::ReadCover(CString(picture.string()), ImageTypeFromName(first->m_strImageFile),
                               kCoverSide);
}

// An EPUB's cover comes from its archive in memory: the shelf writes nothing beside it.
bool ReadEpubCover(const fs::path& epubFile, std::unique_ptr<CBitmap>& picture) {
    const platform::Result<epub::BookPicture> first = epub::FirstPicture(epubFile);
    if (!first.ok())
        return false;
    if (!first.value().bytes.empty())
        picture =
            imagekit::ReadCoverFromMemory(first.value().bytes, first.value().imageType, kCoverSide);
    return true;
}

bool ReadBookCover(const fs::path& bookFile, std::unique_ptr<CBitmap>& picture) {
    platform::RecordingResponder quiet;
    // Set on the thread that loads, and put back before `quiet` goes out of scope, so the pointer
    // is never left dangling.
    platform::ModalResponder* previous = platform::SetThreadModalResponder(&quiet);
    Book book;
    const bool loads = book.Load(CString(bookFile.string())) != 0;
    platform::SetThreadModalResponder(previous);
    if (loads)
        picture = FirstPicture(book, bookFile);
    return loads;
}

} // namespace

Cover ReadCover(size_t index, const fs::path& bookFile) {
    Cover cover{index, true, nullptr};
    const fs::path cachedPicture = CoverCacheFile(bookFile, kPictureEnding);
    const fs::path cachedPlain = CoverCacheFile(bookFile, kPlainEnding);
    if ((cover.picture = ReadCached(cachedPicture)) || IsCacheFile(cachedPlain))
        return cover;
    cover.loads = epub::IsEpubName(bookFile.string()) ? ReadEpubCover(bookFile, cover.picture)
                                                      : ReadBookCover(bookFile, cover.picture);
    if (!cover.loads)
        return cover;
    Keep(cover.picture ? cachedPicture : cachedPlain, cover.picture.get());
    return cover;
}

CCoverLoader::CCoverLoader(std::vector<fs::path> books, CWnd* window, UINT message)
    : m_books(std::move(books)), m_pWindow(window), m_nMessage(message) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency() / 2);
    // Half the hardware threads, from 1 to 4, and no more than there are books: 16 give 8, cut to
    // 4; an unknown count of 0 is raised to 1; an empty list starts none.
    const size_t count = std::min<size_t>({cores, kMostThreads, m_books.size()});
    for (size_t i = 0; i < count; ++i)
        m_threads.emplace_back([this] { Work(); });
}

CCoverLoader::~CCoverLoader() {
    m_stop = true;
    for (std::thread& thread : m_threads)
        thread.join();
}

void CCoverLoader::Work() {
    // The post-increment gives each index to one thread only. Stopping is checked between books,
    // so a cover once begun is finished.
    for (size_t index = m_next++; index < m_books.size() && !m_stop; index = m_next++) {
        Cover cover = ReadCover(index, m_books[index]);
        std::lock_guard lock(m_mutex);
        m_ready.push_back(std::move(cover));
        // If three covers finish before TakeCovers is called, only the first posts a message.
        if (!m_bTold && !m_stop) {
            m_bTold = true;
            m_pWindow->PostMessage(m_nMessage);
        }
    }
}

std::vector<Cover> CCoverLoader::TakeCovers() {
    std::lock_guard lock(m_mutex);
    // Cleared under the same lock that empties the list, so a cover added afterwards posts its own
    // message.
    m_bTold = false;
    return std::exchange(m_ready, {});
}

} // namespace shelf
