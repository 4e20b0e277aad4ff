#pragma once
// The pictures of an EPUB's import that come into the book's folder while the book is read:
// unpacked on a thread of their own, handed to their pages on the window's thread.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "book/Book.h"
#include "epub/Imported.h"

class ComingPictures final : public PicturesOnTheirWay {
public:
    // Starts unpacking `unpacking`'s pictures for the pages of `book`, which holds this.
    ComingPictures(Book& book, std::unique_ptr<epub::PicturesUnpacking> unpacking);
    // Stops the unpacking at once and waits for its thread.
    ~ComingPictures() override;

    std::optional<CSize> Waiting(int index) const override;
    void OnArrived(Arrived arrived) override { m_arrived = std::move(arrived); }

    // Whether every picture has come to its pages.
    bool AllArrived() const { return m_left == 0; }
    // Blocks until the unpacking has ended, then hands what came to the pages (for tests and
    // benchmarks).
    void WaitUntilArrived();

private:
    // Hands the pictures unpacked since the last hand-off to their pages.
    void TakeUnpacked();

    Book& m_book;
    std::vector<epub::ComingPicture> m_pictures;
    // By page: the picture it waits for, while it waits.
    std::vector<std::optional<size_t>> m_waitingFor;
    size_t m_left = 0;
    Arrived m_arrived;

    std::mutex m_mutex;
    std::vector<epub::ImportUnderWay::Unpacked> m_unpacked; // under m_mutex
    // Lets a posted hand-off find this object, or learn that it is gone.
    std::shared_ptr<ComingPictures*> m_self;
    std::unique_ptr<epub::PicturesUnpacking> m_unpacking;
};
