#pragma once
// An EPUB the reader opens: imported once into a book of its own, again only when it changes.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "epub/Import.h"
#include "platform/Result.h"

namespace epub {

// Whether the file's name ends in ".epub", in any case.
bool IsEpubName(const std::string& path);

// Whether `book` is the import that ImportBookFirst made beside the EPUB.
bool IsImportBeside(const std::filesystem::path& book, const std::filesystem::path& epub);

// The files an import made, as its record names them: those of the book's folder, then the
// recordings of its narration.
std::vector<std::string> ImportedFiles(const ImportOutcome& outcome);

// Takes away the narration that the import recorded beside `book` wrote, page by page, but
// not a page's that has been narrated again since; so that the import can be done again.
void RemoveImportNarration(const std::filesystem::path& book);

// Writes the record of an import beside `book`: the EPUB's size and time, and `written`, the
// files the import made in the book's folder. With it the shelf knows the book for the EPUB's
// import, and the reader imports the EPUB again only when it changes.
platform::Outcome RecordImport(const std::filesystem::path& epub, const std::filesystem::path& book,
                               const std::vector<std::string>& written);

// The pictures of an import whose book is written, unpacked on a thread of their own. The
// record that marks the import done is written once the last is in place: an import stopped
// or cut short leaves a record that makes the next ImportBookFirst import the EPUB again.
class PicturesUnpacking {
public:
    // Told on the unpacking thread of each picture unpacked (ImportUnderWay::Unpacked); after a
    // file that could not be written, every picture left comes as one its pages go without.
    using Each = std::function<void(const ImportUnderWay::Unpacked&)>;

    PicturesUnpacking(std::unique_ptr<ImportUnderWay> import, std::string epubStamp);
    // Stops the unpacking, as Stop does, and waits for its thread.
    ~PicturesUnpacking();
    PicturesUnpacking(const PicturesUnpacking&) = delete;
    PicturesUnpacking& operator=(const PicturesUnpacking&) = delete;

    const std::vector<ComingPicture>& Pictures() const { return m_pictures; }
    // Starts unpacking, telling `each` of every picture.
    void Start(Each each);
    // Gives the unpacking up at once, a picture half-read or half-written left out.
    void Stop() { m_stop = true; }
    // Blocks until the unpacking has ended.
    void Wait();

private:
    void Work(const Each& each);

    std::unique_ptr<ImportUnderWay> m_import;
    std::vector<ComingPicture> m_pictures;
    std::string m_epubStamp;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

// The book imported from the EPUB (a full path), importing it when it has not been or has
// changed (its size or modification time) since: into a folder named after it beside it when
// that can be written, else into $XDG_DATA_HOME/tovaleen/imported/NAME-HASH/. A book file
// there that this import did not make is never written over. `room` fits the pages' text to the
// screen (ImportEpub). The book is written first; its pictures are unpacked there and then
// when none is to be converted and they unpack to no more than `unpackAtOnce` bytes, else
// left to `pictures`, to be started, while the book is read. An entry that turns out broken as
// it is unpacked leaves its pages without their picture, with a warning.
struct ImportedFirst {
    std::filesystem::path book;
    std::unique_ptr<PicturesUnpacking> pictures; // null when they are all in place
};
platform::Result<ImportedFirst> ImportBookFirst(const std::filesystem::path& epub,
                                                const PageRoom& room, uint64_t unpackAtOnce);

} // namespace epub
