#pragma once
// Reads the shelf's covers beside the window's thread, the books in the order they stand, and
// tells the window as each cover is ready.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Wnd.h"

namespace shelf {

// The side of the square a cover fits in, in pixels.
inline constexpr int kCoverSide = 180;

struct Cover {
    size_t index = 0;
    bool loads = false;
    std::unique_ptr<CBitmap> picture; // null: a plain cover
};

// The book's cover: the cache's, else its first page's picture, read from the book loaded
// without a word to anyone (an EPUB's from its archive, as its import would have it), and then
// kept in the cache when it can be written. A link in the cache, under a cover's name, is
// neither read nor written over.
Cover ReadCover(size_t index, const std::filesystem::path& book);

class CCoverLoader {
public:
    // Starts reading the books' covers; `window` receives `message` when covers are ready.
    CCoverLoader(std::vector<std::filesystem::path> books, CWnd* window, UINT message);
    // Stops once the covers being read are done.
    ~CCoverLoader();
    CCoverLoader(const CCoverLoader&) = delete;
    CCoverLoader& operator=(const CCoverLoader&) = delete;

    // The covers read since the last call.
    std::vector<Cover> TakeCovers();

private:
    void Work();

    std::vector<std::filesystem::path> m_books;
    CWnd* m_pWindow;
    UINT m_nMessage;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Cover> m_ready;
    bool m_bTold = false; // a message is on its way for the covers ready
    std::vector<std::thread> m_threads;
};

} // namespace shelf
