#pragma once
// An EPUB turned into a book: its pages, captions and pictures, written whole or not at all.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "listen/Model.h"
#include "platform/Result.h"

namespace epub {

struct EpubBook;

enum class ImportFailure {
    None,
    NotEpub,     // "not a readable EPUB: REASON"
    Exists,      // the book's file is there and was not to be written over
    CannotWrite, // the folder or a file in it could not be written
};

struct ImportOutcome {
    ImportFailure failure = ImportFailure::None;
    std::string problem;               // one line, when it failed
    std::vector<std::string> warnings; // pages that lost their picture
    std::vector<std::string> written;  // the files made in the book's folder, the book last
    // The recordings of the narration written beside the book ("kite.narration/page-1-1.flac").
    std::vector<std::string> narration;
    size_t pages = 0;
    size_t narratedPages = 0;
};

// How many of a page's first words its screen shows whole, on a page with a picture or on one
// without: the reader's caption layout answers it, so that the import needs no window system.
using PageRoom = std::function<size_t(const std::vector<std::string>& words, bool withPicture)>;

// A page's words as the pages that show them: all on one page when `room` shows them (or is
// null), else on as many as they take, each ending at the last sentence end its screen shows,
// or at its last word when none does. A page without words is one page. Whatever `room`
// says, no page's caption passes half the loader's longest line.
std::vector<std::vector<std::string>> PagesOfWords(std::vector<std::string> words, bool withPicture,
                                                   const PageRoom& room);

// The book's title (its #TITLE): the EPUB's, else the EPUB's file name without its extension.
std::string BookTitle(const EpubBook& book, const std::filesystem::path& epub);

// The book `import` writes by default: a folder named after the EPUB, beside it, holding
// NAME.ubk.
std::filesystem::path DefaultBookFor(const std::filesystem::path& epub);

// Writes the book `out` from the EPUB, and its pictures beside it, creating its folder when
// missing; an existing book is written over only when `force` is set, and no other file ever.
// On failure nothing it made is left. A page whose words its screen does not show goes on to
// further pages with the same picture (PagesOfWords). Once the book is written, the pages
// that the EPUB's Media Overlays narrate get their narration beside it (NarrateFromOverlays,
// the words of a sentence's clip heard with the models of `listeningModels`); a narration
// that can't be used leaves its page silent with a warning.
ImportOutcome
ImportEpub(const std::filesystem::path& epub, const std::filesystem::path& out, bool force,
           const PageRoom& room = {},
           const std::vector<std::filesystem::path>& listeningModels = listen::ModelFolders());

// A picture of an import under way, named and measured before it is unpacked.
struct ComingPicture {
    std::string name;          // its file in the book's folder
    int width = 0;             // its size as its header gives it; 0 x 0 where it gives none
    int height = 0;            // (an SVG whose size is in other units)
    std::vector<size_t> pages; // the book's pages that show it (0 for page 1)
};

// An import in two steps: the book first, from the EPUB's documents and its pictures' headers,
// then its pictures one by one, so that the book can be read while they come.
class ImportUnderWay {
public:
    // Reads the EPUB's package, its documents and each picture's header, and names the pictures
    // the book `out` will hold; writes nothing. Null when it fails, as `outcome` then says. Its
    // checks are ImportEpub's, and Finish narrates with `listeningModels` as it does.
    static std::unique_ptr<ImportUnderWay>
    Begin(const std::filesystem::path& epub, const std::filesystem::path& out, bool force,
          const PageRoom& room, ImportOutcome& outcome,
          const std::vector<std::filesystem::path>& listeningModels = listen::ModelFolders());
    ~ImportUnderWay();
    ImportUnderWay(const ImportUnderWay&) = delete;
    ImportUnderWay& operator=(const ImportUnderWay&) = delete;

    const std::filesystem::path& BookFile() const { return m_out; }
    const std::vector<ComingPicture>& Pictures() const { return m_coming; }
    // The bytes its pictures unpack to, as the archive says.
    uint64_t PictureBytes() const { return m_stated; }
    // Whether a picture is to be converted (a WebP or an SVG) as it is unpacked.
    bool Converts() const;
    // Every file the import may make in the book's folder, its pictures' temporary ones too:
    // what removes an import cut short.
    std::vector<std::string> Files() const;

    // Writes the book as it stands, its pages naming the pictures to come.
    platform::Outcome WriteBook();

    // A picture unpacked: its file in the book's folder, now on its pages; empty when they go
    // without it, as a warning says.
    struct Unpacked {
        size_t picture; // in Pictures()
        std::string name;
    };
    // Unpacks the next picture, written under a temporary name and then renamed, so that no
    // half-written picture ever stands under its name. Nothing when all are unpacked, or when
    // the import stopped: `stop` was set, or a file could not be written (Failure() says).
    // When `brokenFails` is set, an entry that can't be inflated fails the import too, as
    // ImportEpub's does; else its pages go without their picture.
    std::optional<Unpacked> UnpackNext(const std::atomic<bool>* stop, bool brokenFails);
    // What made the import stop: ImportFailure::None while it has not.
    const ImportOutcome& Failure() const { return m_failed; }
    // The picture to be unpacked next; Pictures().size() once all are.
    size_t NextPicture() const { return m_next; }

    // Once every picture is unpacked: the book written again when a picture changed the pages
    // it stands on, then the narration of its pages, and the import's outcome; `written` ends
    // with the book. When `stop` is set the narration stops between pages, and `narration`
    // names the recordings written till then.
    ImportOutcome Finish(const std::atomic<bool>* stop = nullptr);

private:
    struct Plan;
    ImportUnderWay();
    // The picture's file written under its name, through a temporary one; its name, else empty
    // when its pages go without it.
    std::optional<std::string> Unpack(size_t picture, const std::atomic<bool>* stop,
                                      bool brokenFails);

    std::filesystem::path m_out;
    std::unique_ptr<Plan> m_plan;
    std::vector<ComingPicture> m_coming;
    uint64_t m_stated = 0;
    size_t m_next = 0;
    ImportOutcome m_failed;
};

} // namespace epub
