/*
 * Turns an opened EPUB into a book file with its pictures beside it, in one pass that is either
 * kept or undone. ImportEpub reads the EPUB's structure before it touches the disk, then makes the
 * folder, copies the pictures page by page and writes the book file last, once the picture names
 * are known. Made keeps the list of folders and pictures created on the way, and its destructor
 * removes them unless Keep was called. PictureWriter shares that list and the ImportOutcome, where
 * it leaves its warnings, its file names and the reason for a stop.
 */
#include "epub/Import.h"

#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "epub/Archive.h"
#include "epub/Markup.h"
#include "epub/Package.h"
#include "epub/Pictures.h"
#include "imagekit/ImageKit.h"
#include "page/ImageType.h"
#include "writer/BookFile.h"
#include "writer/PictureNames.h"

namespace epub {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAuthorSeparator = ", ";
constexpr const char* kNotEpub = "not a readable EPUB: ";

// Looks at the name itself without following a link, so a link whose target is gone still counts
// as there.
bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

// The entry's name without its folders and extension; a folder may be parted by '\\' too.
std::string Stem(const std::string& entry) {
    // Without a '/', rfind gives npos and npos + 1 wraps to 0, so the whole name is kept; the '\\'
    // below works the same way. "img/p1.x.png" gives "p1.x".
    std::string name = entry.substr(entry.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0)
        name.resize(dot);
    return name.substr(name.rfind('\\') + 1);
}

// What the import has made, undone when it fails.
class Made {
public:
    ~Made() {
        if (!m_kept)
            Undo();
    }
    void Folder(const fs::path& folder) { m_folders.push_back(folder); }
    void File(const fs::path& file) { m_files.push_back(file); }
    void Keep() { m_kept = true; }
    void Undo() {
        std::error_code ignored;
        for (const fs::path& file : m_files)
            fs::remove(file, ignored);
        // Innermost first: a folder can go only once the folders inside it are gone.
        for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder)
            fs::remove(*folder, ignored); // only when empty
        m_files.clear();
        m_folders.clear();
    }

private:
    std::vector<fs::path> m_files;
    std::vector<fs::path> m_folders; // outermost first
    bool m_kept = false;
};

// Creates the folder and any folder above it that is missing, each recorded.
bool MakeFolders(const fs::path& folder, Made& made, std::string& problem) {
    // Collected from the inside out, made from the outside in: for a/b/c where a exists, this
    // holds a/b/c and a/b, and a/b is made first.
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        // A root is its own parent, so without this a missing root would loop forever.
        if (at == at.parent_path())
            break;
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        // A false return without an error means the folder is there already, which is no failure.
        if (!fs::create_directory(*at, error) && error) {
            problem = "cannot make the folder " + at->string() + ": " + error.message();
            return false;
        }
        made.Folder(*at);
    }
    if (!fs::is_directory(folder, error)) {
        problem = folder.string() + " is not a folder";
        return false;
    }
    return true;
}

bool WriteNewFile(const fs::path& file, const std::string& bytes) {
    // The x makes fopen fail on a file that exists instead of emptying it.
    FILE* out = std::fopen(file.c_str(), "wbx");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing comes first so the file is closed even after a short write, and its result counts
    // because buffered bytes may fail only then.
    return std::fclose(out) == 0 && written;
}

// Writes the pages' pictures into the book's folder.
class PictureWriter {
public:
    PictureWriter(Archive& archive, fs::path folder, ImportOutcome& outcome, Made& made)
        : m_archive(archive), m_folder(std::move(folder)), m_outcome(outcome), m_made(made) {}

    // The picture's name in the book's folder, empty when the page goes without it; false when
    // the import must stop.
    bool Picture(const EpubPage& page, std::string& name) {
        // A picture that was turned down is here too, with an empty name, so it is tried and
        // warned about once however many pages use it.
        if (const auto done = m_names.find(page.picture); done != m_names.end()) {
            name = done->second;
            return true;
        }
        std::string bytes;
        std::string problem;
        // An entry that cannot be read ends the import, while one that is read but is no usable
        // picture costs only the picture on its pages.
        if (!m_archive.Read(page.picture, kMaxPictureBytes, bytes, problem)) {
            m_outcome.failure = ImportFailure::NotEpub;
            m_outcome.problem = kNotEpub + problem;
            return false;
        }
        int imageType = IMAGETYPE_NONE;
        std::string why;
        if (!AsBookPicture(bytes, page.pictureMediaType, imageType, why)) {
            Warn(page.picture, why);
            return Without(page.picture, name);
        }
        name = bookwriter::CopyName(
            Stem(page.picture), imageType, [this](const std::string& candidate) {
                return !m_taken.count(candidate) && !Exists(m_folder / candidate);
            });
        const fs::path file = m_folder / name;
        if (!WriteNewFile(file, bytes)) {
            std::error_code ignored;
            fs::remove(file, ignored);
            m_outcome.failure = ImportFailure::CannotWrite;
            m_outcome.problem = "cannot write " + file.string();
            return false;
        }
        m_made.File(file);
        // The check takes a path, so the picture has to be on the disk first; one that fails is
        // deleted again, and removing it once more in Undo does no harm.
        if (imagekit::InspectPicture(CString(file.string()), imageType).problem !=
            imagekit::PictureProblem::None) {
            std::error_code ignored;
            fs::remove(file, ignored);
            Warn(page.picture, "is not a picture the reader shows");
            return Without(page.picture, name);
        }
        m_taken.insert(name);
        m_outcome.written.push_back(name);
        m_names[page.picture] = name;
        return true;
    }

private:
    bool Without(const std::string& entry, std::string& name) {
        name.clear();
        m_names[entry] = name;
        return true;
    }

    void Warn(const std::string& entry, const std::string& why) {
        m_outcome.warnings.push_back("the picture " + entry + " " + why +
                                     "; its page has no picture");
    }

    Archive& m_archive;
    fs::path m_folder;
    ImportOutcome& m_outcome;
    Made& m_made;
    std::map<std::string, std::string> m_names; // by entry, for a picture on several pages
    std::set<std::string> m_taken;
};

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : separator) + part;
    return joined;
}

bookwriter::BookContents ContentsOf(const EpubBook& epubBook, const fs::path& epub) {
    bookwriter::BookContents book;
    book.title = BookTitle(epubBook, epub);
    book.author = epubBook.authors.empty() ? bookwriter::kUnknownAuthor
                                           : Joined(epubBook.authors, kAuthorSeparator);
    book.date = epubBook.date.empty() ? bookwriter::TodayAsBookDate() : epubBook.date;
    return book;
}

// Starts a fresh outcome, so warnings and file names gathered before the failure are not reported.
ImportOutcome Failed(ImportFailure failure, const std::string& problem) {
    ImportOutcome outcome;
    outcome.failure = failure;
    outcome.problem = OneLine(problem); // it may name an archive's entries
    return outcome;
}

} // namespace

std::string BookTitle(const EpubBook& book, const fs::path& epub) {
    return book.title.empty() ? ValidUtf8(epub.stem().string()) : book.title;
}

fs::path DefaultBookFor(const fs::path& epub) {
    // /b/Tale.epub gives /b/Tale/Tale.ubk.
    const fs::path stem = epub.stem();
    return epub.parent_path() / stem / (stem.string() + ".ubk");
}

ImportOutcome ImportEpub(const fs::path& epub, const fs::path& out, bool force) {
    std::string problem;
    std::unique_ptr<Archive> archive = Archive::Open(epub.string(), problem);
    if (!archive)
        return Failed(ImportFailure::NotEpub, kNotEpub + problem);
    EpubBook epubBook;
    ImportOutcome outcome;
    if (!ReadEpub(*archive, epubBook, problem, outcome.warnings))
        return Failed(ImportFailure::NotEpub, kNotEpub + problem);
    // Asked before anything is made, so a refusal leaves the disk as it was.
    if (!force && Exists(out))
        return Failed(ImportFailure::Exists, bookwriter::AlreadyExistsText(out));

    Made made;
    // A bare file name has no folder part, and an empty path would fail the folder test in
    // MakeFolders.
    const fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    if (!MakeFolders(folder, made, problem))
        return Failed(ImportFailure::CannotWrite, problem);
    bookwriter::BookContents book = ContentsOf(epubBook, epub);
    PictureWriter pictures(*archive, folder, outcome, made);
    for (const EpubPage& page : epubBook.pages) {
        bookwriter::BookFilePage written;
        if (!page.picture.empty() && !pictures.Picture(page, written.picture))
            return Failed(outcome.failure, outcome.problem);
        written.caption = bookwriter::BookCaption(page.words);
        book.pages.push_back(std::move(written));
    }
    // Without force the file may have appeared since the first test; looking again tells that case
    // from a folder that cannot be written.
    if (!bookwriter::WriteBookFile(out, out.string(), bookwriter::BookText(book), force, problem))
        return Failed(Exists(out) && !force ? ImportFailure::Exists : ImportFailure::CannotWrite,
                      problem);
    made.Keep();
    for (std::string& warning : outcome.warnings)
        warning = OneLine(warning);
    outcome.pages = book.pages.size();
    outcome.written.push_back(out.filename().string());
    return outcome;
}

} // namespace epub
