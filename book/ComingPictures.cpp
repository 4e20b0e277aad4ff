/*
 * Hands pictures unpacked on another thread to a book's pages. The unpacking callback queues each
 * result in m_unpacked and posts a call to the interface thread, where TakeUnpacked drains the
 * queue, updates the pages and tells m_arrived. The mutex guards only that queue, so the page
 * bookkeeping must stay off the unpacking thread.
 */
#include "book/ComingPictures.h"

#include <utility>

#include "platform/Threads.h"

ComingPictures::ComingPictures(Book& book, std::unique_ptr<epub::PicturesUnpacking> unpacking)
    : m_book(book), m_pictures(unpacking->Pictures()), m_left(m_pictures.size()),
      m_self(std::make_shared<ComingPictures*>(this)), m_unpacking(std::move(unpacking)) {
    for (size_t picture = 0; picture < m_pictures.size(); ++picture)
        for (const size_t page : m_pictures[picture].pages) {
            // Pages 0 and 3 alone grow the table to 4 entries, with 1 and 2 left empty.
            if (page >= m_waitingFor.size())
                m_waitingFor.resize(page + 1);
            m_waitingFor[page] = picture;
        }
    // Started last, once the table is filled. The posted call holds only a weak pointer, since it
    // may run after this object is gone.
    m_unpacking->Start([this, self = std::weak_ptr<ComingPictures*>(m_self)](
                           const epub::ImportUnderWay::Unpacked& unpacked) {
        {
            const std::lock_guard lock(m_mutex);
            m_unpacked.push_back(unpacked);
        }
        platform::PostToUserInterface([self] {
            if (const auto alive = self.lock(); alive && *alive)
                (*alive)->TakeUnpacked();
        });
    });
}

ComingPictures::~ComingPictures() {
    *m_self = nullptr;
    m_unpacking.reset(); // stops and waits
}

std::optional<CSize> ComingPictures::Waiting(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_waitingFor.size() || !m_waitingFor[index])
        return std::nullopt;
    const epub::ComingPicture& picture = m_pictures[*m_waitingFor[index]];
    return CSize(picture.width, picture.height);
}

void ComingPictures::WaitUntilArrived() {
    m_unpacking->Wait();
    TakeUnpacked();
}

void ComingPictures::TakeUnpacked() {
    std::vector<epub::ImportUnderWay::Unpacked> unpacked;
    {
        const std::lock_guard lock(m_mutex);
        // One call takes everything queued, so later posted calls may find nothing and tell
        // nobody.
        unpacked.swap(m_unpacked);
    }
    std::vector<int> arrived;
    for (const epub::ImportUnderWay::Unpacked& picture : unpacked) {
        // Counted per picture, however many pages share it.
        --m_left;
        for (const size_t index : m_pictures[picture.picture].pages) {
            m_waitingFor[index].reset();
            CBookPage* page = m_book.PageAt(static_cast<int>(index));
            if (!page)
                continue;
            // A picture that changed its name, or that its pages go without, is named anew;
            // whatever was drawn of the page is drawn again.
            if (page->m_strImageFile.str() != picture.name)
                page->m_strImageFile = CString(picture.name);
            page->m_pDrawing.reset();
            arrived.push_back(static_cast<int>(index));
        }
    }
    if (m_arrived && !arrived.empty())
        m_arrived(arrived);
}
