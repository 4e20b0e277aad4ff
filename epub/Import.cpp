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

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

// The entry's name without its folders and extension; a folder may be parted by '\\' too.
std::string Stem(const std::string& entry) {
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
platform::Outcome MakeFolders(const fs::path& folder, Made& made) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        if (!fs::create_directory(*at, error) && error)
            return platform::Failure{"cannot make the folder " + at->string() + ": " +
                                     error.message()};
        made.Folder(*at);
    }
    if (!fs::is_directory(folder, error))
        return platform::Failure{folder.string() + " is not a folder"};
    return {};
}

bool WriteNewFile(const fs::path& file, const std::string& bytes) {
    FILE* out = std::fopen(file.c_str(), "wbx");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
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
        if (const auto done = m_names.find(page.picture); done != m_names.end()) {
            name = done->second;
            return true;
        }
        platform::Result<std::string> bytes = m_archive.Read(page.picture, kMaxPictureBytes);
        if (!bytes.ok()) {
            m_outcome.failure = ImportFailure::NotEpub;
            m_outcome.problem = kNotEpub + bytes.reason();
            return false;
        }
        const platform::Result<BookPicture> picture =
            AsBookPicture(std::move(bytes.value()), page.pictureMediaType);
        if (!picture.ok()) {
            Warn(page.picture, picture.reason());
            return Without(page.picture, name);
        }
        const int imageType = picture.value().imageType;
        name = bookwriter::CopyName(
            Stem(page.picture), imageType, [this](const std::string& candidate) {
                return !m_taken.count(candidate) && !Exists(m_folder / candidate);
            });
        const fs::path file = m_folder / name;
        if (!WriteNewFile(file, picture.value().bytes)) {
            std::error_code ignored;
            fs::remove(file, ignored);
            m_outcome.failure = ImportFailure::CannotWrite;
            m_outcome.problem = "cannot write " + file.string();
            return false;
        }
        m_made.File(file);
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
    const fs::path stem = epub.stem();
    return epub.parent_path() / stem / (stem.string() + ".ubk");
}

ImportOutcome ImportEpub(const fs::path& epub, const fs::path& out, bool force) {
    const platform::Result<std::unique_ptr<Archive>> archive = Archive::Open(epub.string());
    if (!archive.ok())
        return Failed(ImportFailure::NotEpub, kNotEpub + archive.reason());
    ImportOutcome outcome;
    const platform::Result<EpubBook> epubBook = ReadEpub(*archive.value(), outcome.warnings);
    if (!epubBook.ok())
        return Failed(ImportFailure::NotEpub, kNotEpub + epubBook.reason());
    if (!force && Exists(out))
        return Failed(ImportFailure::Exists, bookwriter::AlreadyExistsText(out));

    Made made;
    const fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    if (const platform::Outcome folders = MakeFolders(folder, made); !folders.ok())
        return Failed(ImportFailure::CannotWrite, folders.reason());
    bookwriter::BookContents book = ContentsOf(epubBook.value(), epub);
    PictureWriter pictures(*archive.value(), folder, outcome, made);
    for (const EpubPage& page : epubBook.value().pages) {
        bookwriter::BookFilePage written;
        if (!page.picture.empty() && !pictures.Picture(page, written.picture))
            return Failed(outcome.failure, outcome.problem);
        written.caption = bookwriter::BookCaption(page.words);
        book.pages.push_back(std::move(written));
    }
    const platform::Outcome written =
        bookwriter::WriteBookFile(out, out.string(), bookwriter::BookText(book), force);
    if (!written.ok())
        return Failed(Exists(out) && !force ? ImportFailure::Exists : ImportFailure::CannotWrite,
                      written.reason());
    made.Keep();
    for (std::string& warning : outcome.warnings)
        warning = OneLine(warning);
    outcome.pages = book.pages.size();
    outcome.written.push_back(out.filename().string());
    return outcome;
}

} // namespace epub
