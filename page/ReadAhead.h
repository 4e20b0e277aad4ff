#pragma once
// Reads ahead the pictures of the pages a reader turns to next: once a page has shown, the
// next page's picture and then the previous page's are read on one worker thread of the
// lowest priority, and handed to their pages on the window's thread, so that turning to them
// only paints. The worker touches no page and no window: it reads from copies of the file
// names, and its pictures reach the pages only through TakeFinished and Showing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "page/BookPage.h"
#include "page/PictureBudget.h"
#include "page/PictureRead.h"

class ReadAhead {
public:
    // The pages of the book as they are now. They are asked for at every use, since a book
    // being loaded rebuilds them while message boxes may let a hand-off run.
    using Pages = std::function<std::span<CBookPage>()>;

    ReadAhead(PictureBudget& budget, Pages pages);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // After page `current` (-1 for the title page) has shown, drawn in `room` (none when
    // pictures are drawn whole): asks for the pictures of the next and the previous page, those
    // not held well enough yet, as far as the budget has room for them without releasing the
    // page on screen or the next.
    void Shown(int current, const std::optional<PictureRoom>& room);
    // Before page `index` is drawn: it takes its picture if it was read ahead; one still being
    // read, or waiting its turn, is not read ahead any more (the page reads it itself).
    void Showing(int index);
    // The book is about to change: nothing read from now on reaches a page, the read under way
    // is given up, and nothing is read ahead until the next Shown.
    void Cancel();
    // Pictures finished since the last hand-off go to their pages. The worker asks the window's
    // thread to call this when it finishes one.
    void TakeFinished();

    // The budget's room held for the picture the worker is reading now; 0 when it reads none.
    std::size_t RoomInUse() const;

    // Whether the worker has nothing to read or hand over (for tests and benchmarks).
    bool Idle() const;
    // Blocks until the worker is idle, then hands over what it read.
    void WaitUntilIdle();

private:
    struct Job {
        std::uint64_t generation;
        int index;
        std::string path;
        int type;
        std::optional<PictureRoom> room;
        std::size_t bytes; // the room the budget made for reading it
    };
    struct Finished {
        std::uint64_t generation;
        int index;
        std::string path;
        PictureRead read;
    };
    // What the window's thread and the worker share, under m_mutex.
    struct Shared {
        std::deque<Job> queue;
        std::optional<Job> reading;
        std::vector<Finished> finished;
        std::uint64_t generation = 0;
        bool stopping = false;
    };

    void Ask(std::span<CBookPage> pages, int index, std::size_t& promised);
    void Work();
    // Hands over what is finished; the caller holds `lock`, which it keeps.
    void HandOver(std::unique_lock<std::mutex>& lock);
    void Kept(std::span<CBookPage> pages, const CBookPage* (&kept)[2]) const;

    PictureBudget& m_budget;
    Pages m_pages;
    int m_nCurrent = -1;
    std::optional<PictureRoom> m_room;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Shared m_shared;
    std::atomic<bool> m_cancelRead{false};
    // Lets a posted hand-off find this object, or learn that it is gone.
    std::shared_ptr<ReadAhead*> m_self;
    std::thread m_worker;
};

// The page that Next turns to from page `index` of `pages` pages, and the one Prev turns to.
int NextPageIndex(int index, int pages);
int PrevPageIndex(int index);
