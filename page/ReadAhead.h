#pragma once
// Reads ahead the pictures of the pages a reader turns to next: once a page has shown, the
// next page's picture and then the previous page's are read on one worker thread of the
// lowest priority, and handed to their pages on the window's thread, so that turning to them
// only paints. A second worker, at the window's priority, reads the picture of the page on
// screen when the page shows before it (ReadNow). The workers touch no page and no window:
// they read from copies of the file names, and their pictures reach the pages only through
// TakeFinished and Showing.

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
    // The room page `index` is drawn in; none when pictures are drawn whole.
    using RoomOf = std::function<std::optional<PictureRoom>(int index)>;
    // Told on the window's thread that page `index` took a picture read for it.
    using Arrived = std::function<void(int index)>;

    // Whether page `index`'s picture is not there to be read yet.
    using NotThere = std::function<bool(int index)>;

    ReadAhead(PictureBudget& budget, Pages pages, Arrived arrived = nullptr);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // After page `current` (-1 for the title page) has shown, drawn in `room` (none when
    // pictures are drawn whole): asks for the pictures of the next and the previous page, those
    // not held well enough yet, as far as the budget has room for them without releasing the
    // page on screen or the next.
    void Shown(int current, const std::optional<PictureRoom>& room);
    // The same with each page's own room.
    void Shown(int current, const RoomOf& roomOf);
    // Before page `index` (-1 for the title page) is drawn: it takes its picture if it was
    // read; one still being read ahead, or waiting its turn, is not read ahead any more (the
    // page reads it itself, or has it read now). A picture read now for another page, which
    // the reader has passed, is given up.
    void Showing(int index);
    // Reads page `index`'s picture for `room` at once, beside the window's thread, and hands it
    // over as a picture read ahead is; `bytes` is the room the budget made for reading it. A
    // picture being read so for another page is given up, and so is the one being read ahead.
    void ReadNow(int index, const std::optional<PictureRoom>& room, std::size_t bytes);
    // The book is about to change: nothing read from now on reaches a page, the read under way
    // is given up, and nothing is read ahead until the next Shown.
    void Cancel();
    // Pictures finished since the last hand-off go to their pages. The worker asks the window's
    // thread to call this when it finishes one.
    void TakeFinished();

    // A page whose picture is not there yet is not read ahead.
    void SetNotThere(NotThere notThere) { m_notThere = std::move(notThere); }

    // The budget's room held for the pictures the workers are reading; 0 when they read none.
    std::size_t RoomInUse() const;

    // Whether the workers have nothing to read or hand over (for tests and benchmarks).
    bool Idle() const;
    // Blocks until the workers are idle, then hands over what they read.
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
        std::optional<PictureRoom> room;
        PictureRead read;
    };
    // One worker: its jobs and the one it reads, under m_mutex, and its thread.
    struct Lane {
        std::deque<Job> queue;
        std::optional<Job> reading;
        std::atomic<bool> cancelRead{false};
        bool lowered = false;
        std::thread worker;
    };
    // What the window's thread and the workers share, under m_mutex.
    struct Shared {
        std::vector<Finished> finished;
        std::uint64_t generation = 0;
        bool stopping = false;
    };

    void Ask(std::span<CBookPage> pages, int index, const RoomOf& roomOf, std::size_t& promised);
    void Work(Lane& lane);
    void Start(Lane& lane);
    // Gives up what the lane reads or waits to read for pages other than `index` (all: -2).
    void GiveUp(Lane& lane, int index);
    bool Wants(const Lane& lane, int index) const;
    // Hands over what is finished, telling `m_arrived` when `tell`; the caller holds `lock`,
    // which it keeps.
    void HandOver(std::unique_lock<std::mutex>& lock, bool tell);
    void Kept(std::span<CBookPage> pages, const CBookPage* (&kept)[2]) const;

    PictureBudget& m_budget;
    Pages m_pages;
    Arrived m_arrived;
    NotThere m_notThere;
    int m_nCurrent = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Shared m_shared;
    Lane m_ahead;
    Lane m_now;
    // Lets a posted hand-off find this object, or learn that it is gone.
    std::shared_ptr<ReadAhead*> m_self;
};

// The page that Next turns to from page `index` of `pages` pages, and the one Prev turns to.
int NextPageIndex(int index, int pages);
int PrevPageIndex(int index);
