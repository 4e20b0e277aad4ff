#include "epub/Import.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <system_error>

#include "epub/Archive.h"
#include "epub/Markup.h"
#include "epub/Narrated.h"
#include "epub/Package.h"
#include "epub/Pictures.h"
#include "imagekit/ImageKit.h"
#include "page/BookLimits.h"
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

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left > 1)
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += kDigits[(group >> 18) & 63];
        text += kDigits[(group >> 12) & 63];
        text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        text += left > 2 ? kDigits[group & 63] : '=';
    }
    return text;
}

// A data URL's type for a picture, from its first bytes.
const char* DataType(const std::string& bytes) {
    if (bytes.rfind("\x89PNG", 0) == 0)
        return "png";
    if (bytes.rfind("GIF8", 0) == 0)
        return "gif";
    if (bytes.rfind("\xFF\xD8", 0) == 0)
        return "jpeg";
    if (bytes.rfind("BM", 0) == 0)
        return "bmp";
    return bytes.rfind("RIFF", 0) == 0 ? "webp" : "svg+xml";
}

bool SameBytes(const fs::path& file, const std::string& bytes) {
    std::error_code error;
    if (fs::file_size(file, error) != bytes.size() || error)
        return false;
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return false;
    std::string read(bytes.size(), '\0');
    const bool whole = std::fread(read.data(), 1, read.size(), in) == read.size();
    std::fclose(in);
    return whole && read == bytes;
}

// Writes the pages' pictures into the book's folder.
class PictureWriter {
public:
    PictureWriter(Archive& archive, fs::path folder, ImportOutcome& outcome, Made& made)
        : m_archive(archive), m_folder(std::move(folder)), m_outcome(outcome), m_made(made) {}

    // The picture's name in the book's folder, empty when the page goes without it; false when
    // the import must stop.
    bool Picture(const EpubPage& page, std::string& name) {
        // An SVG drawn in a document is known by its document and its place there.
        const std::string key =
            page.picture.empty() ? page.document + "#svg" + page.svg : page.picture;
        if (const auto done = m_names.find(key); done != m_names.end()) {
            name = done->second;
            return true;
        }
        std::string bytes;
        if (page.picture.empty()) {
            bytes = page.svg;
        } else {
            platform::Result<std::string> read = m_archive.Read(page.picture, kMaxPictureBytes);
            if (!read.ok()) {
                m_outcome.failure = ImportFailure::NotEpub;
                m_outcome.problem = kNotEpub + read.reason();
                return false;
            }
            bytes = std::move(read.value());
        }
        const std::string named =
            page.picture.empty() ? "an SVG of " + page.document : page.picture;
        if (page.picture.empty() || page.pictureMediaType == "image/svg+xml")
            bytes = WithPicturesInlined(bytes, page.picture.empty() ? page.document : page.picture);
        const platform::Result<BookPicture> picture =
            AsBookPicture(std::move(bytes),
                          page.picture.empty() ? "image/svg+xml" : page.pictureMediaType, &m_svgs);
        if (!picture.ok()) {
            Warn(named, picture.reason());
            return Without(key, name);
        }
        // The same picture under two names is one file.
        const std::string& pictureBytes = picture.value().bytes;
        const auto fingerprint = std::hash<std::string>{}(pictureBytes);
        if (const auto same = m_byBytes.find(fingerprint);
            same != m_byBytes.end() && SameBytes(m_folder / same->second, pictureBytes)) {
            name = m_names[key] = same->second;
            return true;
        }
        const int imageType = picture.value().imageType;
        // The header is enough to know the reader takes the picture; the page reads it whole
        // when it is shown.
        if (const platform::Result<PictureSize> size = HeaderSize(pictureBytes, imageType);
            !size.ok()) {
            Warn(named, size.reason());
            return Without(key, name);
        }
        name = bookwriter::CopyName(Stem(page.picture.empty() ? page.document : page.picture),
                                    imageType, [this](const std::string& candidate) {
                                        return !m_taken.count(candidate) &&
                                               !Exists(m_folder / candidate);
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
        m_taken.insert(name);
        m_outcome.written.push_back(name);
        m_names[key] = name;
        m_byBytes.emplace(fingerprint, name);
        return true;
    }

private:
    // An SVG's pictures from the EPUB, held in it as data, so that drawing it reads no file;
    // those past a picture's bounds in all stay named, and the SVG is then not drawn.
    std::string WithPicturesInlined(const std::string& svg, const std::string& entry) {
        size_t inlined = 0;
        return WithHrefsReplaced(svg, [&](const std::string& href) -> std::string {
            const std::string named = ResolveHref(entry, href);
            if (named.empty() || !m_archive.Has(named))
                return {};
            platform::Result<std::string> read = m_archive.Read(named, kMaxPictureBytes);
            if (!read.ok() || inlined + read.value().size() > kMaxPictureBytes)
                return {};
            inlined += read.value().size();
            return "data:image/" + std::string(DataType(read.value())) + ";base64," +
                   Base64(read.value());
        });
    }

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
    std::map<size_t, std::string> m_byBytes;    // by a hash of the file's bytes
    std::set<std::string> m_taken;
    SvgDrawingBudget m_svgs;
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

// Whether the word ends a sentence: its last character, closing quotes and brackets aside, is
// a full stop, a question or an exclamation mark of some script.
bool EndsSentence(const std::string& word) {
    static constexpr std::string_view kClosers[] = {
        "\"", "'", ")", "]", "\u201D", "\u2019", "\u00BB", "\u300D", "\u300F", "\uFF09"};
    static constexpr std::string_view kEnds[] = {".",      "!",      "?",      "\u2026",
                                                 "\u3002", "\uFF01", "\uFF1F", "\u0964",
                                                 "\u0965", "\u061F", "\u06D4", "\u1362"};
    std::string_view rest = word;
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view closer : kClosers)
            if (rest.size() > closer.size() && rest.substr(rest.size() - closer.size()) == closer) {
                rest.remove_suffix(closer.size());
                trimmed = true;
            }
    }
    for (std::string_view end : kEnds)
        if (rest.size() >= end.size() && rest.substr(rest.size() - end.size()) == end)
            return true;
    return false;
}

// A word no screen shows whole, and that could pass the loader's longest line, is parted into
// pieces (at a character's start) that a caption line holds many of.
constexpr size_t kMostWordBytes = 4096;

// `origins` gets, for each word given back, the word it is (or is a piece of).
std::vector<std::string> WithinLineBounds(const std::vector<std::string>& words,
                                          std::vector<size_t>& origins) {
    std::vector<std::string> bounded;
    for (const std::string& word : words) {
        size_t start = 0;
        while (word.size() - start > kMostWordBytes) {
            size_t end = start + kMostWordBytes;
            while (end > start && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80)
                --end; // not inside a character
            bounded.push_back(word.substr(start, end - start));
            origins.push_back(static_cast<size_t>(&word - words.data()));
            start = end;
        }
        bounded.push_back(word.substr(start));
        origins.push_back(static_cast<size_t>(&word - words.data()));
    }
    return bounded;
}

// Where no layout says how much a screen shows, a page still ends before its caption line
// passes the loader's longest line, half of it kept for the rest of the line and the parting
// of words.
constexpr size_t kMostCaptionBytes = kBookMostLineBytes / 2;

// The pages again, each parted where its words would pass kMostCaptionBytes.
std::vector<std::vector<std::string>>
WithinCaptionBytes(std::vector<std::vector<std::string>> pages) {
    std::vector<std::vector<std::string>> bounded;
    for (std::vector<std::string>& page : pages) {
        std::vector<std::string> part;
        size_t bytes = 0;
        for (std::string& word : page) {
            if (!part.empty() && bytes + 1 + word.size() > kMostCaptionBytes) {
                bounded.push_back(std::move(part));
                part.clear();
                bytes = 0;
            }
            bytes += (part.empty() ? 0 : 1) + word.size();
            part.push_back(std::move(word));
        }
        bounded.push_back(std::move(part));
    }
    return bounded;
}

} // namespace

std::vector<std::vector<std::string>> PagesOfWords(std::vector<std::string> words, bool withPicture,
                                                   const PageRoom& room) {
    std::vector<std::vector<std::string>> pages;
    // A screen holds at most a few hundred words: the room is asked of no more than that.
    constexpr size_t kMostOnAScreen = 512;
    size_t first = 0;
    while (room && words.size() - first > 0) {
        const size_t asked = std::min(words.size() - first, kMostOnAScreen);
        const std::vector<std::string> candidates(words.begin() + static_cast<long>(first),
                                                  words.begin() + static_cast<long>(first + asked));
        size_t shown = std::min(room(candidates, withPicture), asked);
        if (shown == words.size() - first)
            break;
        shown = std::max<size_t>(shown, 1); // a word wider than the screen takes one
        size_t end = shown;
        while (end > 0 && !EndsSentence(words[first + end - 1]))
            --end;
        if (end == 0)
            end = shown;
        pages.emplace_back(words.begin() + static_cast<long>(first),
                           words.begin() + static_cast<long>(first + end));
        first += end;
    }
    if (first < words.size() || pages.empty())
        pages.emplace_back(words.begin() + static_cast<long>(first), words.end());
    return WithinCaptionBytes(std::move(pages));
}

std::string BookTitle(const EpubBook& book, const fs::path& epub) {
    return book.title.empty() ? ValidUtf8(epub.stem().string()) : book.title;
}

fs::path DefaultBookFor(const fs::path& epub) {
    const fs::path stem = epub.stem();
    return epub.parent_path() / stem / (stem.string() + ".ubk");
}

ImportOutcome ImportEpub(const fs::path& epub, const fs::path& out, bool force,
                         const PageRoom& room, const std::vector<fs::path>& listeningModels) {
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
    // A link in a shared folder could point anywhere: a book goes only into a real folder.
    if (std::error_code error; fs::is_symlink(fs::symlink_status(folder, error)))
        return Failed(ImportFailure::CannotWrite,
                      folder.string() + " is a symbolic link; a book goes into a real folder");
    if (const platform::Outcome folders = MakeFolders(folder, made); !folders.ok())
        return Failed(ImportFailure::CannotWrite, folders.reason());
    bookwriter::BookContents book = ContentsOf(epubBook.value(), epub);
    PictureWriter pictures(*archive.value(), folder, outcome, made);
    size_t words = 0;
    for (const EpubPage& page : epubBook.value().pages)
        words += page.words.size();
    // What the loader would not read is refused here, not once it is written.
    if (words > kBookMostCaptionWords)
        return Failed(ImportFailure::NotEpub,
                      kNotEpub + std::string("its text has more words than a book holds"));
    std::vector<BookPageWords> pageWords; // for the narration, by page
    for (const EpubPage& page : epubBook.value().pages) {
        std::string picture;
        if ((!page.picture.empty() || !page.svg.empty()) && !pictures.Picture(page, picture))
            return Failed(outcome.failure, outcome.problem);
        std::vector<size_t> origins;
        size_t first = 0;
        for (std::vector<std::string>& shown :
             PagesOfWords(WithinLineBounds(page.words, origins), !picture.empty(), room)) {
            book.pages.push_back({picture, bookwriter::BookCaption(shown)});
            const auto from = origins.begin() + static_cast<long>(first);
            first += shown.size();
            pageWords.push_back({static_cast<size_t>(&page - epubBook.value().pages.data()),
                                 std::move(shown),
                                 {from, origins.begin() + static_cast<long>(first)}});
        }
        if (book.pages.size() > static_cast<size_t>(kBookMostPages))
            return Failed(ImportFailure::NotEpub,
                          kNotEpub + std::string("it gives more pages than a book holds"));
    }
    const platform::Outcome written =
        bookwriter::WriteBookFile(out, out.string(), bookwriter::BookText(book), force);
    if (!written.ok())
        return Failed(Exists(out) && !force ? ImportFailure::Exists : ImportFailure::CannotWrite,
                      written.reason());
    made.Keep();
    OverlayNarration narration =
        NarrateFromOverlays(*archive.value(), epubBook.value(), pageWords, out, listeningModels);
    outcome.warnings.insert(outcome.warnings.end(), narration.warnings.begin(),
                            narration.warnings.end());
    outcome.narration = std::move(narration.recordings);
    outcome.narratedPages = narration.pages;
    for (std::string& warning : outcome.warnings)
        warning = OneLine(warning);
    outcome.pages = book.pages.size();
    outcome.written.push_back(out.filename().string());
    return outcome;
}

} // namespace epub
