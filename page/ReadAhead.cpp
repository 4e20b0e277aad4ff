#include "page/ReadAhead.h"

#include <algorithm>
#include <utility>

#include "platform/Threads.h"

int NextPageIndex(int index, int pages) {
    return index < pages - 1 ? index + 1 : 0;
}

int PrevPageIndex(int index) {
    return index <= 0 ? 0 : index - 1;
}

ReadAhead::ReadAhead(PictureBudget& budget, Pages pages)
    : m_budget(budget), m_pages(std::move(pages)), m_self(std::make_shared<ReadAhead*>(this)) {}

ReadAhead::~ReadAhead() {
    *m_self = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        m_shared.stopping = true;
        m_shared.queue.clear();
    }
    m_cancelRead = true;
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void ReadAhead::Kept(std::span<CBookPage> pages, const CBookPage* (&kept)[2]) const {
    const int count = static_cast<int>(pages.size());
    const auto at = [&](int index) {
        return index >= 0 && index < count ? &pages[static_cast<std::size_t>(index)] : nullptr;
    };
    kept[0] = at(m_nCurrent);
    kept[1] = count > 0 ? at(NextPageIndex(m_nCurrent, count)) : nullptr;
}

void ReadAhead::Shown(int current, const std::optional<PictureRoom>& room) {
    const std::span<CBookPage> pages = m_pages();
    m_nCurrent = current;
    m_room = room;
    if (pages.empty())
        return;
    {
        // Pictures asked for a page the reader has moved away from are not wanted now.
        const std::lock_guard lock(m_mutex);
        m_shared.queue.clear();
    }
    const int count = static_cast<int>(pages.size());
    std::size_t promised = RoomInUse();
    Ask(pages, NextPageIndex(current, count), promised);
    Ask(pages, PrevPageIndex(current), promised);
    if (!m_worker.joinable())
        m_worker = std::thread([this] { Work(); });
    m_changed.notify_all();
}

void ReadAhead::Ask(std::span<CBookPage> pages, int index, std::size_t& promised) {
    if (index == m_nCurrent || index < 0 || index >= static_cast<int>(pages.size()))
        return;
    CBookPage& page = pages[static_cast<std::size_t>(index)];
    const PageDrawing& drawing = DrawingOf(std::as_const(page));
    if (drawing.m_pBitmap && drawing.HoldsEnoughFor(m_room))
        return;
    const int type = page.GetImageType();
    Job job{0, index, page.m_strImageFile.str(), type, m_room, 0};
    {
        const std::lock_guard lock(m_mutex);
        const auto same = [index](const auto& other) { return other.index == index; };
        if ((m_shared.reading && m_shared.reading->index == index &&
             m_shared.reading->generation == m_shared.generation) ||
            std::any_of(m_shared.queue.begin(), m_shared.queue.end(), same) ||
            std::any_of(m_shared.finished.begin(), m_shared.finished.end(), same))
            return;
        job.generation = m_shared.generation;
    }
    // The room is made here, on the window's thread, since only it may touch the pages.
    const std::size_t cost = PictureReadingCost(page.m_strImageFile, type, m_room);
    const CBookPage* kept[2];
    Kept(pages, kept);
    const std::size_t before = promised;
    if (!m_budget.MakeRoom(pages, kept, cost, promised))
        return;
    job.bytes = promised - before;
    const std::lock_guard lock(m_mutex);
    m_shared.queue.push_back(std::move(job));
}

void ReadAhead::Showing(int index) {
    std::unique_lock lock(m_mutex);
    const auto same = [index](const Job& job) { return job.index == index; };
    m_shared.queue.erase(std::remove_if(m_shared.queue.begin(), m_shared.queue.end(), same),
                         m_shared.queue.end());
    // A picture still being read is read by the page itself, at the window's priority: the
    // worker, at the lowest, may be starved by other work on the machine.
    if (m_shared.reading && m_shared.reading->index == index)
        m_cancelRead = true;
    HandOver(lock);
}

void ReadAhead::Cancel() {
    {
        const std::lock_guard lock(m_mutex);
        ++m_shared.generation;
        m_shared.queue.clear();
        m_shared.finished.clear();
        if (m_shared.reading)
            m_cancelRead = true;
    }
    m_nCurrent = -1;
}

void ReadAhead::TakeFinished() {
    std::unique_lock lock(m_mutex);
    HandOver(lock);
}

void ReadAhead::HandOver(std::unique_lock<std::mutex>& lock) {
    std::vector<Finished> finished;
    finished.swap(m_shared.finished);
    const std::uint64_t generation = m_shared.generation;
    lock.unlock();
    const std::span<CBookPage> pages = m_pages();
    bool taken = false;
    for (Finished& picture : finished) {
        if (picture.generation != generation || picture.index >= static_cast<int>(pages.size()))
            continue;
        CBookPage& page = pages[static_cast<std::size_t>(picture.index)];
        PageDrawing& drawing = DrawingOf(page);
        // A page that read its picture itself meanwhile keeps its own; a page that is not the
        // one asked for takes none.
        if ((drawing.m_pBitmap && drawing.HoldsEnoughFor(m_room)) ||
            page.m_strImageFile.str() != picture.path)
            continue;
        drawing.TakePicture(std::move(picture.read));
        taken = true;
    }
    if (taken) {
        const CBookPage* kept[2];
        Kept(pages, kept);
        m_budget.Keep(pages, kept);
    }
    // Pictures not taken are let go here, on the window's thread, outside the lock.
    finished.clear();
    lock.lock();
}

std::size_t ReadAhead::RoomInUse() const {
    const std::lock_guard lock(m_mutex);
    return m_shared.reading ? m_shared.reading->bytes : 0;
}

bool ReadAhead::Idle() const {
    const std::lock_guard lock(m_mutex);
    return m_shared.queue.empty() && !m_shared.reading && m_shared.finished.empty();
}

void ReadAhead::WaitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_shared.queue.empty() && !m_shared.reading; });
    HandOver(lock);
}

void ReadAhead::Work() {
    platform::LowerThreadPriority();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_shared.stopping || !m_shared.queue.empty(); });
        if (m_shared.stopping)
            return;
        m_shared.reading = std::move(m_shared.queue.front());
        m_shared.queue.pop_front();
        m_cancelRead = false;
        const Job& job = *m_shared.reading;
        const CString path(job.path);
        const int type = job.type;
        const std::optional<PictureRoom> room = job.room;
        lock.unlock();
        PictureRead read = ReadPictureFile(path, type, room, &m_cancelRead);
        lock.lock();
        const Job done = std::move(*m_shared.reading);
        m_shared.reading.reset();
        if (!m_cancelRead && done.generation == m_shared.generation) {
            m_shared.finished.push_back(
                Finished{done.generation, done.index, done.path, std::move(read)});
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
