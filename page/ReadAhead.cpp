#include "page/ReadAhead.h"

#include <algorithm>
#include <utility>

#include "platform/Threads.h"

// Wraps from the last page to the first: of 5 pages, 4 gives 0, and -1, the title page, gives 0
// too.
int NextPageIndex(int index, int pages) {
    return index < pages - 1 ? index + 1 : 0;
}

// Stops at the front instead of wrapping: both 0 and -1 give 0.
int PrevPageIndex(int index) {
    return index <= 0 ? 0 : index - 1;
}

ReadAhead::ReadAhead(PictureBudget& budget, Pages pages, Arrived arrived)
    : m_budget(budget), m_pages(std::move(pages)), m_arrived(std::move(arrived)),
      m_self(std::make_shared<ReadAhead*>(this)) {
    m_ahead.lowered = true;
}

ReadAhead::~ReadAhead() {
    *m_self = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        m_shared.stopping = true;
        m_ahead.queue.clear();
        m_now.queue.clear();
    }
    m_ahead.cancelRead = true;
    m_now.cancelRead = true;
    m_changed.notify_all();
    for (Lane* lane : {&m_ahead, &m_now})
        if (lane->worker.joinable())
            lane->worker.join();
}

// A slot is null where there is no such page: at -1 the first is null and the second is page 0. On
// the only page of a book both point to it.
void ReadAhead::Kept(std::span<CBookPage> pages, const CBookPage* (&kept)[2]) const {
    const int count = static_cast<int>(pages.size());
    const auto at = [&](int index) {
        return index >= 0 && index < count ? &pages[static_cast<std::size_t>(index)] : nullptr;
    };
    kept[0] = at(m_nCurrent);
    kept[1] = count > 0 ? at(NextPageIndex(m_nCurrent, count)) : nullptr;
}

void ReadAhead::Start(Lane& lane) {
    if (!lane.worker.joinable())
        lane.worker = std::thread([this, &lane] { Work(lane); });
}

void ReadAhead::Shown(int current, const std::optional<PictureRoom>& room) {
    Shown(current, [&room](int) { return room; });
}

void ReadAhead::Shown(int current, const RoomOf& roomOf) {
    const std::span<CBookPage> pages = m_pages();
    m_nCurrent = current;
    if (pages.empty())
        return;
    {
        // Pictures asked for a page the reader has moved away from are not wanted now. The one
        // being read goes on: a reader who turns back and on again soon wants it still.
        const std::lock_guard lock(m_mutex);
        m_ahead.queue.clear();
    }
    const int count = static_cast<int>(pages.size());
    std::size_t promised = RoomInUse();
    Ask(pages, NextPageIndex(current, count), roomOf, promised);
    Ask(pages, PrevPageIndex(current), roomOf, promised);
    Start(m_ahead);
    m_changed.notify_all();
}

bool ReadAhead::Wants(const Lane& lane, int index) const {
    const auto same = [index](const auto& other) { return other.index == index; };
    return (lane.reading && lane.reading->index == index && !lane.cancelRead &&
            lane.reading->generation == m_shared.generation) ||
           std::any_of(lane.queue.begin(), lane.queue.end(), same);
}

void ReadAhead::Ask(std::span<CBookPage> pages, int index, const RoomOf& roomOf,
                    std::size_t& promised) {
    if (index == m_nCurrent || index < 0 || index >= static_cast<int>(pages.size()) ||
        (m_notThere && m_notThere(index)))
        return;
    CBookPage& page = pages[static_cast<std::size_t>(index)];
    const std::optional<PictureRoom> room = roomOf(index);
    const PageDrawing& drawing = DrawingOf(std::as_const(page));
    if (drawing.m_pBitmap && drawing.HoldsEnoughFor(room))
        return;
    const int type = page.GetImageType();
    Job job{0, index, page.m_strImageFile.str(), type, room, 0};
    {
        const std::lock_guard lock(m_mutex);
        const auto same = [index](const auto& other) { return other.index == index; };
        if (Wants(m_ahead, index) || Wants(m_now, index) ||
            std::any_of(m_shared.finished.begin(), m_shared.finished.end(), same))
            return;
        job.generation = m_shared.generation;
    }
    // The room is made here, on the window's thread, since only it may touch the pages.
    const std::size_t cost = PictureReadingCost(page.m_strImageFile, type, room);
    const CBookPage* kept[2];
    Kept(pages, kept);
    const std::size_t before = promised;
    if (!m_budget.MakeRoom(pages, kept, cost, promised))
        return;
    job.bytes = promised - before;
    const std::lock_guard lock(m_mutex);
    m_ahead.queue.push_back(std::move(job));
}

void ReadAhead::GiveUp(Lane& lane, int index) {
    const auto other = [index](const Job& job) { return job.index != index; };
    lane.queue.erase(std::remove_if(lane.queue.begin(), lane.queue.end(), other), lane.queue.end());
    if (lane.reading && lane.reading->index != index)
        lane.cancelRead = true;
}

void ReadAhead::Showing(int index) {
    std::unique_lock lock(m_mutex);
    const auto same = [index](const Job& job) { return job.index == index; };
    m_ahead.queue.erase(std::remove_if(m_ahead.queue.begin(), m_ahead.queue.end(), same),
                        m_ahead.queue.end());
    // A picture still being read ahead is read by the page itself, or read now, at the
    // window's priority: the worker, at the lowest, may be starved by other work on the
    // machine.
    if (m_ahead.reading && m_ahead.reading->index == index)
        m_ahead.cancelRead = true;
    GiveUp(m_now, index);
    HandOver(lock, false);
    lock.unlock();
    m_changed.notify_all();
}

void ReadAhead::ReadNow(int index, const std::optional<PictureRoom>& room, std::size_t bytes) {
    const std::span<CBookPage> pages = m_pages();
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return;
    const CBookPage& page = pages[static_cast<std::size_t>(index)];
    {
        const std::lock_guard lock(m_mutex);
        GiveUp(m_now, index);
        if (Wants(m_now, index))
            return;
        m_now.queue.push_back(Job{m_shared.generation, index, page.m_strImageFile.str(),
                                  page.GetImageType(), room, bytes});
        // Reading ahead gives way at once: it would share the processor and the memory with
        // the picture on screen, and its pages are asked for again once this one has shown.
        if (m_ahead.reading)
            m_ahead.cancelRead = true;
    }
    Start(m_now);
    m_changed.notify_all();
}

void ReadAhead::Cancel() {
    {
        const std::lock_guard lock(m_mutex);
        ++m_shared.generation;
        m_shared.finished.clear();
        for (Lane* lane : {&m_ahead, &m_now}) {
            lane->queue.clear();
            if (lane->reading)
                lane->cancelRead = true;
        }
    }
    m_changed.notify_all();
    m_nCurrent = -1;
}

void ReadAhead::TakeFinished() {
    std::unique_lock lock(m_mutex);
    HandOver(lock, true);
}

void ReadAhead::HandOver(std::unique_lock<std::mutex>& lock, bool tell) {
    std::vector<Finished> finished;
    finished.swap(m_shared.finished);
    const std::uint64_t generation = m_shared.generation;
    lock.unlock();
    const std::span<CBookPage> pages = m_pages();
    std::vector<int> taken;
    for (Finished& picture : finished) {
        if (picture.generation != generation || picture.index >= static_cast<int>(pages.size()))
            continue;
        CBookPage& page = pages[static_cast<std::size_t>(picture.index)];
        PageDrawing& drawing = DrawingOf(page);
        // A page that read its picture itself meanwhile keeps its own; a page that is not the
        // one asked for takes none.
        if ((drawing.m_pBitmap && drawing.HoldsEnoughFor(picture.room)) ||
            page.m_strImageFile.str() != picture.path)
            continue;
        drawing.TakePicture(std::move(picture.read));
        taken.push_back(picture.index);
    }
    if (!taken.empty()) {
        const CBookPage* kept[2];
        Kept(pages, kept);
        m_budget.Keep(pages, kept);
    }
    // Pictures not taken are let go here, on the window's thread, outside the lock.
    finished.clear();
    if (tell && m_arrived)
        for (const int index : taken)
            m_arrived(index);
    lock.lock();
}

std::size_t ReadAhead::RoomInUse() const {
    const std::lock_guard lock(m_mutex);
    std::size_t bytes = 0;
    for (const Lane* lane : {&m_ahead, &m_now})
        if (lane->reading)
            bytes += lane->reading->bytes;
    return bytes;
}

bool ReadAhead::Idle() const {
    const std::lock_guard lock(m_mutex);
    return m_ahead.queue.empty() && !m_ahead.reading && m_now.queue.empty() && !m_now.reading &&
           m_shared.finished.empty();
}

void ReadAhead::WaitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        return m_ahead.queue.empty() && !m_ahead.reading && m_now.queue.empty() && !m_now.reading;
    });
    HandOver(lock, true);
}

void ReadAhead::Work(Lane& lane) {
    if (lane.lowered)
        platform::LowerThreadPriority();
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Reading ahead waits while the page on screen has its picture read: that one is wanted
        // first, and the two would share the processor and the memory.
        m_changed.wait(lock, [&] {
            return m_shared.stopping ||
                   (!lane.queue.empty() &&
                    (&lane == &m_now || (m_now.queue.empty() && !m_now.reading)));
        });
        if (m_shared.stopping)
            return;
        lane.reading = std::move(lane.queue.front());
        lane.queue.pop_front();
        lane.cancelRead = false;
        const Job& job = *lane.reading;
        const CString path(job.path);
        const int type = job.type;
        const std::optional<PictureRoom> room = job.room;
        lock.unlock();
        PictureRead read = ReadPictureBeside(path, type, room, &lane.cancelRead);
        lock.lock();
        const Job done = std::move(*lane.reading);
        lane.reading.reset();
        if (!lane.cancelRead && done.generation == m_shared.generation) {
            m_shared.finished.push_back(
                Finished{done.generation, done.index, done.path, done.room, std::move(read)});
            platform::PostToUserInterface([self = std::weak_ptr<ReadAhead*>(m_self)] {
                if (const auto alive = self.lock(); alive && *alive)
                    (*alive)->TakeFinished();
            });
        }
        m_changed.notify_all();
        if (!read.bitmap)
            continue;
        // A picture nobody took is let go outside the lock.
        lock.unlock();
        read = PictureRead{};
        lock.lock();
    }
}
