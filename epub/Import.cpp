#include "epub/Import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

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
    // The x makes fopen fail on a file that exists instead of emptying it.
    FILE* out = std::fopen(file.c_str(), "wbx");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing comes first so the file is closed even after a short write, and its result counts
    // because buffered bytes may fail only then.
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

// An SVG's pictures from the EPUB, held in it as data, so that drawing it reads no file;
// those past a picture's bounds in all stay named, and the SVG is then not drawn.
std::string WithPicturesInlined(Archive& archive, const std::string& svg,
                                const std::string& entry) {
    size_t inlined = 0;
    return WithHrefsReplaced(svg, [&](const std::string& href) -> std::string {
        const std::string named = ResolveHref(entry, href);
        if (named.empty() || !archive.Has(named))
            return {};
        platform::Result<std::string> read = archive.Read(named, kMaxPictureBytes);
        if (!read.ok() || inlined + read.value().size() > kMaxPictureBytes)
            return {};
        inlined += read.value().size();
        return "data:image/" + std::string(DataType(read.value())) + ";base64," +
               Base64(read.value());
    });
}

// How much of a picture its header is looked for in: most headers lie in the first few KB, a
// JPEG's after its metadata, which may hold a preview of up to 64 KB or more.
constexpr size_t kHeaderReads[] = {4u << 10, 128u << 10, 4u << 20};

// "." NAME ".part": a picture while it is written.
std::string PartName(const std::string& name) {
    return "." + name + ".part";
}

// Moves `from` to `to`, never over a file there.
bool RenameNew(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that can't promise it: the name was free when it was chosen.
    return (errno == EINVAL || errno == ENOSYS) && !Exists(to) &&
           std::rename(from.c_str(), to.c_str()) == 0;
}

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
    // /b/Tale.epub gives /b/Tale/Tale.ubk.
    const fs::path stem = epub.stem();
    return epub.parent_path() / stem / (stem.string() + ".ubk");
}

struct ImportUnderWay::Plan {
    struct Source {
        std::string entry;     // empty for an SVG drawn in a document
        std::string document;  // the document of the page that first shows it
        std::string named;     // as warnings name it
        std::string mediaType; // the manifest's
        std::string svg;       // an SVG's bytes
        bool converted;        // a WebP or an SVG
        size_t sameAs;         // the earlier picture the archive says it is, else kNone
        size_t bytesHash = 0;  // of the bytes unpacked
        bool written = false;
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // The picture of the page, planned; nothing when the page goes without one; false when the
    // import must stop.
    bool Picture(const EpubPage& page, std::optional<size_t>& picture,
                 std::vector<ComingPicture>& coming, uint64_t& stated);
    void Warn(const std::string& named, const std::string& why) {
        outcome.warnings.push_back("the picture " + named + " " + why +
                                   "; its page has no picture");
    }
    std::string FreeName(const std::string& stem, int imageType) {
        std::string name =
            bookwriter::CopyName(Stem(stem), imageType, [this](const std::string& candidate) {
                return !taken.count(candidate) && !Exists(folder / candidate) &&
                       !Exists(folder / PartName(candidate));
            });
        taken.insert(name);
        return name;
    }

    std::unique_ptr<Archive> archive;
    fs::path folder;
    bool force = false;
    bookwriter::BookContents book;
    std::vector<Source> sources;                        // beside the pictures to come
    std::map<std::string, std::optional<size_t>> byKey; // by entry, for a picture on many pages
    std::map<std::tuple<uint64_t, uint32_t, int>, size_t> byStated; // by size, CRC and format
    std::set<std::string> taken;
    Made made;
    bool bookWritten = false;
    bool changed = false; // a picture's pages name another file than the book written
    SvgDrawingBudget svgs;
    ImportOutcome outcome;
    // Kept for the narration, written once the pictures are.
    EpubBook epubBook;
    std::vector<BookPageWords> pageWords; // by page of the book
    std::vector<fs::path> models;
};

bool ImportUnderWay::Plan::Picture(const EpubPage& page, std::optional<size_t>& picture,
                                   std::vector<ComingPicture>& coming, uint64_t& stated) {
    // An SVG drawn in a document is known by its document and its place there.
    const std::string key = page.picture.empty() ? page.document + "#svg" + page.svg : page.picture;
    if (const auto done = byKey.find(key); done != byKey.end()) {
        picture = done->second;
        return true;
    }
    byKey[key] = std::nullopt;
    Source source{page.picture,
                  page.document,
                  page.picture.empty() ? "an SVG of " + page.document : page.picture,
                  page.picture.empty() ? "image/svg+xml" : page.pictureMediaType,
                  {},
                  false,
                  kNone};
    std::string start;
    std::optional<Archive::Stated> facts;
    if (page.picture.empty()) {
        start = page.svg;
    } else {
        facts = archive->StatedOf(page.picture);
        platform::Result<std::string> read = archive->ReadStart(page.picture, kHeaderReads[0]);
        if (!read.ok()) {
            outcome.failure = ImportFailure::NotEpub;
            outcome.problem = kNotEpub + read.reason();
            return false;
        }
        start = std::move(read.value());
    }
    const PictureFormat format = FormatOf(start, source.mediaType);
    if (format == PictureFormat::Svg) {
        // An SVG is a document, read whole; the pictures it names are read, and it is checked
        // and drawn, as it is unpacked.
        if (!page.picture.empty()) {
            platform::Result<std::string> read = archive->Read(page.picture, kMaxPictureBytes);
            if (!read.ok()) {
                outcome.failure = ImportFailure::NotEpub;
                outcome.problem = kNotEpub + read.reason();
                return false;
            }
            start = std::move(read.value());
        }
        source.svg = start;
    } else if (const std::string why = WhyNotHeld(format, start); !why.empty()) {
        Warn(source.named, why);
        return true;
    }
    const int imageType = BookImageType(format);
    source.converted = format == PictureFormat::WebP || format == PictureFormat::Svg;
    std::optional<PictureSize> size = ConvertedSize(format, start);
    if (format != PictureFormat::WebP && format != PictureFormat::Svg) {
        // The header is enough to know the reader takes the picture; the page reads it whole
        // when it is shown.
        platform::Result<PictureSize> header = HeaderSize(start, imageType);
        // Read further only while the entry goes on past what was read.
        for (size_t read = 1; !header.ok() && read < std::size(kHeaderReads) &&
                              start.size() == kHeaderReads[read - 1];
             ++read) {
            platform::Result<std::string> more =
                archive->ReadStart(page.picture, kHeaderReads[read]);
            if (!more.ok())
                break;
            start = std::move(more.value());
            header = HeaderSize(start, imageType);
        }
        if (!header.ok()) {
            Warn(source.named, header.reason());
            return true;
        }
        size = header.value();
    }
    // The same picture under two names is one file: the archive's directory tells which are
    // the same, and unpacking checks it.
    std::string name;
    if (facts && format != PictureFormat::Svg) {
        const auto same = byStated.find({facts->size, facts->crc, static_cast<int>(format)});
        if (same != byStated.end()) {
            source.sameAs = same->second;
            name = coming[same->second].name;
        } else {
            byStated.emplace(std::tuple{facts->size, facts->crc, static_cast<int>(format)},
                             coming.size());
        }
    }
    if (name.empty())
        name = FreeName(page.picture.empty() ? page.document : page.picture, imageType);
    if (facts && source.sameAs == kNone)
        stated += facts->size;
    picture = byKey[key] = coming.size();
    coming.push_back({name, size ? size->width : 0, size ? size->height : 0, {}});
    sources.push_back(std::move(source));
    return true;
}

ImportUnderWay::ImportUnderWay() : m_plan(std::make_unique<Plan>()) {}
ImportUnderWay::~ImportUnderWay() = default;

std::unique_ptr<ImportUnderWay>
ImportUnderWay::Begin(const fs::path& epub, const fs::path& out, bool force, const PageRoom& room,
                      ImportOutcome& outcome, const std::vector<fs::path>& listeningModels) {
    const auto failed = [&outcome](ImportFailure failure, const std::string& problem) {
        outcome = Failed(failure, problem);
        return nullptr;
    };
    platform::Result<std::unique_ptr<Archive>> archive = Archive::Open(epub.string());
    if (!archive.ok())
        return failed(ImportFailure::NotEpub, kNotEpub + archive.reason());
    std::unique_ptr<ImportUnderWay> import(new ImportUnderWay);
    Plan& plan = *import->m_plan;
    platform::Result<EpubBook> epubBook = ReadEpub(*archive.value(), plan.outcome.warnings);
    if (!epubBook.ok())
        return failed(ImportFailure::NotEpub, kNotEpub + epubBook.reason());
    if (!force && Exists(out))
        return failed(ImportFailure::Exists, bookwriter::AlreadyExistsText(out));
    import->m_out = out;
    plan.epubBook = std::move(epubBook.value());
    plan.models = listeningModels;
    plan.archive = std::move(archive.value());
    plan.force = force;
    plan.folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    // A link in a shared folder could point anywhere: a book goes only into a real folder.
    if (std::error_code error; fs::is_symlink(fs::symlink_status(plan.folder, error)))
        return failed(ImportFailure::CannotWrite,
                      plan.folder.string() + " is a symbolic link; a book goes into a real folder");
    if (const platform::Outcome folders = MakeFolders(plan.folder, plan.made); !folders.ok())
        return failed(ImportFailure::CannotWrite, folders.reason());
    plan.book = ContentsOf(plan.epubBook, epub);
    size_t words = 0;
    for (const EpubPage& page : plan.epubBook.pages)
        words += page.words.size();
    // What the loader would not read is refused here, not once it is written.
    if (words > kBookMostCaptionWords)
        return failed(ImportFailure::NotEpub,
                      kNotEpub + std::string("its text has more words than a book holds"));
    for (const EpubPage& page : plan.epubBook.pages) {
        std::optional<size_t> picture;
        if ((!page.picture.empty() || !page.svg.empty()) &&
            !plan.Picture(page, picture, import->m_coming, import->m_stated))
            return failed(plan.outcome.failure, plan.outcome.problem);
        const std::string name = picture ? import->m_coming[*picture].name : std::string();
        std::vector<size_t> origins;
        size_t first = 0;
        for (std::vector<std::string>& shown :
             PagesOfWords(WithinLineBounds(page.words, origins), picture.has_value(), room)) {
            if (picture)
                import->m_coming[*picture].pages.push_back(plan.book.pages.size());
            plan.book.pages.push_back({name, bookwriter::BookCaption(shown)});
            const auto from = origins.begin() + static_cast<long>(first);
            first += shown.size();
            plan.pageWords.push_back({static_cast<size_t>(&page - plan.epubBook.pages.data()),
                                      std::move(shown),
                                      {from, origins.begin() + static_cast<long>(first)}});
        }
        if (plan.book.pages.size() > static_cast<size_t>(kBookMostPages))
            return failed(ImportFailure::NotEpub,
                          kNotEpub + std::string("it gives more pages than a book holds"));
    }
    outcome = plan.outcome;
    return import;
}

bool ImportUnderWay::Converts() const {
    return std::any_of(m_plan->sources.begin(), m_plan->sources.end(),
                       [](const Plan::Source& source) { return source.converted; });
}

std::vector<std::string> ImportUnderWay::Files() const {
    std::vector<std::string> files;
    for (const ComingPicture& picture : m_coming)
        if (std::find(files.begin(), files.end(), picture.name) == files.end()) {
            files.push_back(picture.name);
            files.push_back(PartName(picture.name));
        }
    files.push_back(m_out.filename().string());
    return files;
}

platform::Outcome ImportUnderWay::WriteBook() {
    Plan& plan = *m_plan;
    const bool over = plan.force || plan.bookWritten;
    const platform::Outcome written =
        bookwriter::WriteBookFile(m_out, m_out.string(), bookwriter::BookText(plan.book), over);
    if (!written.ok())
        return written;
    if (!plan.bookWritten)
        plan.made.File(m_out);
    plan.bookWritten = true;
    plan.changed = false;
    // From here on the book is read: what is made stays, and an import cut short is known by
    // its record (epub/Imported.h).
    plan.made.Keep();
    return {};
}

std::optional<ImportUnderWay::Unpacked> ImportUnderWay::UnpackNext(const std::atomic<bool>* stop,
                                                                   bool brokenFails) {
    if (m_next == m_coming.size() || m_failed.failure != ImportFailure::None ||
        (stop && stop->load()))
        return std::nullopt;
    const std::optional<std::string> name = Unpack(m_next, stop, brokenFails);
    if (!name)
        return std::nullopt;
    Plan& plan = *m_plan;
    ComingPicture& picture = m_coming[m_next];
    if (*name != picture.name) {
        for (const size_t page : picture.pages)
            plan.book.pages[page].picture = *name;
        plan.changed = true;
    }
    return Unpacked{m_next++, *name};
}

std::optional<std::string> ImportUnderWay::Unpack(size_t index, const std::atomic<bool>* stop,
                                                  bool brokenFails) {
    Plan& plan = *m_plan;
    Plan::Source& source = plan.sources[index];
    const ComingPicture& coming = m_coming[index];
    std::string bytes = source.svg;
    if (source.svg.empty()) {
        platform::Result<std::string> read =
            plan.archive->Read(source.entry, kMaxPictureBytes, stop);
        if (stop && stop->load())
            return std::nullopt;
        if (!read.ok()) {
            if (brokenFails) {
                m_failed = Failed(ImportFailure::NotEpub, kNotEpub + read.reason());
                return std::nullopt;
            }
            plan.Warn(source.named, "can't be unpacked: " + read.reason());
            return std::string();
        }
        bytes = std::move(read.value());
    }
    const size_t bytesHash = std::hash<std::string>{}(bytes);
    std::string name = coming.name;
    if (source.sameAs != Plan::kNone) {
        const Plan::Source& same = plan.sources[source.sameAs];
        const std::string& sameName = m_coming[source.sameAs].name;
        if (same.written && same.bytesHash == bytesHash)
            return sameName;
        // The archive said they were the same, but they are not: it is a picture of its own.
        // Where its twin's file was never made, it takes its place.
        if (same.written)
            name = plan.FreeName(source.entry, BookImageType(FormatOf(bytes, source.mediaType)));
    }
    if (!source.svg.empty())
        bytes = WithPicturesInlined(*plan.archive, bytes,
                                    source.entry.empty() ? source.document : source.entry);
    const platform::Result<BookPicture> picture =
        AsBookPicture(std::move(bytes), source.mediaType, &plan.svgs, stop);
    if (stop && stop->load())
        return std::nullopt;
    if (!picture.ok()) {
        plan.Warn(source.named, picture.reason());
        return std::string();
    }
    if (const platform::Result<PictureSize> size =
            HeaderSize(picture.value().bytes, picture.value().imageType);
        !size.ok()) {
        plan.Warn(source.named, size.reason());
        return std::string();
    }
    const fs::path part = plan.folder / PartName(name);
    const fs::path file = plan.folder / name;
    std::error_code ignored;
    if (!WriteNewFile(part, picture.value().bytes) || !RenameNew(part, file)) {
        fs::remove(part, ignored);
        m_failed = Failed(ImportFailure::CannotWrite, "cannot write " + file.string());
        return std::nullopt;
    }
    plan.made.File(file);
    plan.outcome.written.push_back(name);
    source.written = true;
    source.bytesHash = bytesHash;
    return name;
}

ImportOutcome ImportUnderWay::Finish(const std::atomic<bool>* stop) {
    Plan& plan = *m_plan;
    ImportOutcome outcome = plan.outcome;
    if (!plan.bookWritten || plan.changed)
        if (const platform::Outcome written = WriteBook(); !written.ok())
            return Failed(Exists(m_out) && !plan.force && !plan.bookWritten
                              ? ImportFailure::Exists
                              : ImportFailure::CannotWrite,
                          written.reason());
    // The narration comes once the book stands as it will be read.
    OverlayNarration narration =
        NarrateFromOverlays(*plan.archive, plan.epubBook, plan.pageWords, m_out, plan.models, stop);
    outcome.warnings.insert(outcome.warnings.end(), narration.warnings.begin(),
                            narration.warnings.end());
    outcome.narration = std::move(narration.recordings);
    outcome.narratedPages = narration.pages;
    for (std::string& warning : outcome.warnings)
        warning = OneLine(warning);
    outcome.pages = plan.book.pages.size();
    outcome.written.push_back(m_out.filename().string());
    return outcome;
}

ImportOutcome ImportEpub(const fs::path& epub, const fs::path& out, bool force,
                         const PageRoom& room, const std::vector<fs::path>& listeningModels) {
    ImportOutcome outcome;
    const std::unique_ptr<ImportUnderWay> import =
        ImportUnderWay::Begin(epub, out, force, room, outcome, listeningModels);
    if (!import)
        return outcome;
    while (import->UnpackNext(nullptr, true)) {
    }
    if (import->Failure().failure != ImportFailure::None)
        return import->Failure();
    return import->Finish();
}

} // namespace epub
