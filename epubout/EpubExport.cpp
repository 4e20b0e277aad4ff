/*
 * Turns a book held in memory into an EPUB file, in two stages. First the export walks the pages
 * in order, and a gathering object reads their pictures and recordings into memory, collects
 * warnings, counts bytes and feeds a running digest. Once the pages are done, that digest becomes
 * the book's identifier, the XML documents are built from the gathered contents, and documents and
 * media go into a zip under a temporary name, which is then moved into place. The order matters:
 * the identifier must be set before the documents are built, and the gathered bytes must live
 * until the archive is closed.
 */
#include "epubout/EpubExport.h"

#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <zip.h>

#include "epub/Archive.h"
#include "epubout/Audio.h"
#include "epubout/Documents.h"
#include "epubout/Files.h"
#include "imagekit/ImageKit.h"
#include "listen/Words.h"
#include "narration/Narration.h"
#include "platform/Digest.h"
#include "platform/LaterLibrary.h"
#include "platform/Script.h"
#include "platform/SpeechLanguage.h"
#include "platform/StdioFile.h"
#include "writer/BookFile.h"

namespace epubout {
namespace {

namespace fs = std::filesystem;
using platform::Failure;
using platform::Result;

// libzip is loaded at the first EPUB written.
// clang-format off
#define ZIP_WRITER_CALLS(X) \
    X(zip_open) X(zip_close) X(zip_discard) X(zip_strerror) X(zip_error_init_with_code) \
    X(zip_error_strerror) X(zip_error_fini) X(zip_source_buffer) X(zip_source_free) \
    X(zip_file_add) X(zip_set_file_compression) X(zip_file_set_mtime)
// clang-format on
TOVALEEN_LATER_LIBRARY(ZipWriterCalls, ZipWriter, TOVALEEN_ZIP_SONAME, ZIP_WRITER_CALLS)

struct PictureType {
    int type;
    const char* mediaType;
    const char* extension;
    // The bytes a source file of this type starts with. In the BMP row the signature describes the
    // file as read, while the media type and extension describe the PNG it becomes.
    std::string_view signature;
};
constexpr PictureType kPictureTypes[] = {
    {IMAGETYPE_JPEG, "image/jpeg", ".jpg", "\xFF\xD8\xFF"},
    {IMAGETYPE_PNG, "image/png", ".png", "\x89PNG\r\n\x1A\n"},
    {IMAGETYPE_GIF, "image/gif", ".gif", "GIF8"},
    {IMAGETYPE_BMP, "image/png", ".png", "BM"}, // converted: BMP is no core media type
};

// Gives a pointer into the constant table, so it stays valid for the whole run, or null for a type
// an EPUB can't be given here.
const PictureType* TypeOf(int type) {
    for (const PictureType& known : kPictureTypes)
        if (known.type == type)
            return &known;
    return nullptr;
}

// A name for an entry that every reading system and file system takes: the file's own name
// in ASCII letters, digits, '-' and '_', else "picture".
std::string PlainStem(const fs::path& file) {
    std::string stem;
    // The cast matters: isalnum is undefined for a negative char, which the bytes of a UTF-8 name
    // can be. Other characters are dropped, not replaced, so "my cat!.png" gives "mycat".
    for (const char ch : file.stem().string())
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_')
            stem += ch;
    return stem.empty() || stem.size() > 64 ? std::string("picture") : stem;
}

struct Entry {
    std::string name; // in the archive
    std::string bytes;
    bool compress = true;
};

// What the EPUB is made of, gathered before anything is written.
class Gathered {
public:
    // Keeps a reference to the book, which must outlive this object.
    explicit Gathered(const SourceBook& book) : m_book(book) {}

    // The picture's index in the contents, read and checked once however many pages show
    // it; -1 with a warning when the reader would not show it.
    int Picture(const SourcePage& page, size_t number) {
        // Only pictures that were added are remembered. One that was refused is tried again for
        // the next page that shows it, and that page gets a warning of its own.
        if (const auto known = m_pictureIndex.find(Key(page.picture));
            known != m_pictureIndex.end())
            return known->second;
        const std::string problem = AddPicture(page);
        if (!problem.empty()) {
            warnings.push_back("page " + std::to_string(number) + "'s picture " +
                               page.picture.filename().string() + " is left out: " + problem);
            return -1;
        }
        // Both successful returns of AddPicture put this key in the map, which is what at() relies
        // on.
        return m_pictureIndex.at(Key(page.picture));
    }

    // The page's narration, when it has one that can be used, into `page`.
    void Narration(const SourcePage& source, size_t number, PageDocument& page) {
        const narration::LoadedPage loaded = narration::LoadPage(
            m_book.file, static_cast<int>(number), narration::NarratedWords(source.words));
        if (loaded.state == narration::PageState::NotNarrated)
            return;
        const std::string silent =
            "page " + std::to_string(number) + "'s narration is left out, so the page is silent: ";
        if (loaded.state == narration::PageState::Unusable) {
            warnings.push_back(silent + loaded.reason);
            return;
        }
        Result<std::string> mp3 = Mp3Of(loaded.audio.audio);
        if (!mp3.ok()) {
            warnings.push_back(silent + "its recording " + loaded.audio.audio.filename().string() +
                               " can't be carried: " + mp3.reason());
            return;
        }
        // The overlay and the recording share the page's stem: page 3 gets page-3.smil and
        // audio/page-3.mp3. These names are set only once the recording is in hand, so a page that
        // fails above keeps no overlay name and ExportEpub writes no overlay for it.
        const std::string stem = "page-" + std::to_string(number);
        page.overlay = stem + ".smil";
        page.audio = "audio/" + stem + ".mp3";
        // The narrated words are the caption's words read aloud, in order.
        size_t next = 0;
        // Two indexes run here: `i` over the caption's words and `next` over the timings. A word
        // with an empty spoken form moves `i` but uses up no timing. If the second of three words
        // has none, two timings go to words 1 and 3. The clip's number, i + 1, must match the
        // number ExportEpub gives the same word. Seconds become whole milliseconds, so 1.25
        // becomes 1250. Words left over when the timings run out get no clip.
        for (size_t i = 0; i < source.words.size() && next < loaded.audio.words.size(); ++i) {
            if (listen::SpokenForm(source.words[i]).empty())
                continue;
            const narration::TimedWord& word = loaded.audio.words[next++];
            page.clips.push_back({static_cast<int>(i + 1), std::llround(word.start * 1000),
                                  std::llround(word.end * 1000)});
        }
        Add(page.audio, std::move(mp3.value()), false);
        sources.push_back(loaded.audio.audio);
        // The recording's bytes are in the digest already, but the timings are not part of them.
        // Adding them gives a book with retimed words another identifier.
        for (const narration::TimedWord& word : loaded.audio.words)
            digest.Add(std::to_string(word.start) + " " + std::to_string(word.end) + "\n");
        ++narrated;
    }

    // The zero byte keeps the name and the bytes apart in the digest, so that "ab" with "c" does
    // not hash like "a" with "bc". Size and digest are taken before `bytes` is moved away. `total`
    // counts bytes before any compression, and media only, since the XML documents don't pass
    // through here.
    void Add(const std::string& href, std::string bytes, bool compress) {
        total += bytes.size();
        digest.Add(href);
        digest.Add(std::string(1, '\0'));
        digest.Add(bytes);
        entries.push_back({kPackageFolder + href, std::move(bytes), compress});
    }

    EpubContents contents;
    std::deque<Entry> entries; // the pictures and recordings; they stay put for libzip
    std::vector<std::string> warnings;
    std::vector<fs::path> sources; // every file read for the EPUB
    platform::Sha1 digest;
    uint64_t total = 0;
    size_t narrated = 0;

private:
    // Resolves links and dots, so that two spellings of one path share a key. The error code form
    // keeps a file system error from throwing.
    static std::string Key(const fs::path& picture) {
        std::error_code error;
        return fs::weakly_canonical(picture, error).string();
    }

    // Empty when the picture was added (or found among those added), else why not.
    std::string AddPicture(const SourcePage& page) {
        const PictureType* type = TypeOf(page.pictureType);
        if (!type)
            return "the reader shows no picture of its type";
        // Named as make names it; a pipe or a device is never opened.
        if (const std::string why = platform::WhyNotRegularFile(page.picture.c_str()); !why.empty())
            return why;
        const imagekit::PictureFacts facts =
            imagekit::PeekPicture(CString(page.picture.string()), page.pictureType);
        if (facts.problem != imagekit::PictureProblem::None)
            return facts.reason.IsEmpty() ? std::string("it can't be read") : facts.reason.str();
        Result<std::string> bytes = ReadWhole(page.picture, epub::kMaxPictureBytes);
        if (!bytes.ok())
            return bytes.reason();
        // The type comes from the caller and the file was opened separately for the peek, so the
        // bytes now in memory are checked once more against that type before they are stored under
        // its media type.
        if (bytes.value().compare(0, type->signature.size(), type->signature) != 0)
            return "it changed while it was read";
        if (type->type == IMAGETYPE_BMP) {
            Result<std::string> png =
                imagekit::ConvertToPng(bytes.value(), imagekit::ConvertedFormat::Bmp);
            if (!png.ok())
                return png.reason();
            bytes = std::move(png.value());
        }
        // The same picture under two names is one entry.
        const size_t fingerprint = std::hash<std::string>{}(bytes.value());
        for (auto [same, end] = m_byBytes.equal_range(fingerprint); same != end; ++same)
            if (entries[same->second.entry].bytes == bytes.value()) {
                m_pictureIndex.emplace(Key(page.picture), same->second.picture);
                return {};
            }
        std::string name = PlainStem(page.picture);
        std::string href = "images/" + name + type->extension;
        // Different pictures may have the same plain stem. The first "cat" is images/cat.png, the
        // next images/cat-2.png, then images/cat-3.png. The extension is part of the name
        // compared, so cat.jpg and cat.png don't clash.
        for (int n = 2; m_hrefs.count(href); ++n)
            href = "images/" + name + "-" + std::to_string(n) + type->extension;
        m_hrefs.insert(href);
        contents.pictures.push_back({href, type->mediaType});
        sources.push_back(page.picture);
        // This must come before Add: entries.size() is the index the new entry is about to take,
        // whereas the picture is already in the contents, hence the minus one there.
        m_byBytes.insert(
            {fingerprint, {entries.size(), static_cast<int>(contents.pictures.size() - 1)}});
        m_pictureIndex.emplace(Key(page.picture), static_cast<int>(contents.pictures.size() - 1));
        Add(href, std::move(bytes.value()), false);
        return {};
    }

    const SourceBook& m_book;
    // The two indexes drift apart because `entries` holds recordings too. After one picture and
    // one recording, the next picture is entry 2 but picture 1.
    struct Known {
        size_t entry; // in `entries`
        int picture;  // in the contents
    };
    std::map<std::string, int> m_pictureIndex; // by the file's own path
    std::multimap<size_t, Known> m_byBytes;    // by a hash of the picture's bytes
    std::set<std::string> m_hrefs;
};

std::string Digits(int value, int width) {
    std::string text = std::to_string(value);
    // Pads with zeros on the left: 7 at width 2 gives "07". A longer number is kept whole, and the
    // max keeps a negative difference from turning into a huge size_t.
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))),
                       '0') +
           text;
}

// A name-based UUID (version 5's form) from the digest of the book's content.
std::string UuidOf(const platform::Sha1& digest) {
    std::array<uint8_t, 20> bytes = digest.Digest();
    // Only the first 16 of the 20 digest bytes are used. The high half of byte 6 becomes the
    // version, so 0xAB turns into 0x5B, and the top two bits of byte 8 become the variant, so 0xFF
    // turns into 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x50);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string uuid = "urn:uuid:";
    for (size_t i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            uuid += '-';
        uuid += kHex[bytes[i] >> 4];
        uuid += kHex[bytes[i] & 0x0F];
    }
    return uuid;
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

// Whether `out` is one of the files the EPUB is made from, which no --force may write over.
bool IsSource(const fs::path& out, const std::vector<fs::path>& sources) {
    // Compares the files themselves, not their paths, so a link to a source is recognised too. An
    // `out` that doesn't exist yet gives false.
    std::error_code error;
    for (const fs::path& source : sources)
        if (fs::equivalent(out, source, error))
            return true;
    return false;
}

std::string Language(const std::string& text, const std::string& fallback) {
    const std::string language = platform::ScriptLanguage(CString(text)).str();
    return language.empty() ? fallback : language;
}

std::string JoinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// The time the entries carry: noon of the book's date, so that the same book gives the same
// bytes. Zip's times begin in 1980.
time_t EntryTime(const SourceBook& book) {
    // A book without a date, or dated before 1980, gets 1 January 1980. tm_year counts from 1900
    // and tm_mon from 0, hence the subtractions. The time is local, and -1 leaves it to mktime to
    // find out whether summer time applies.
    std::tm noon{};
    noon.tm_year = std::max(book.year, 1980) - 1900;
    noon.tm_mon = book.year >= 1980 ? book.month - 1 : 0;
    noon.tm_mday = book.year >= 1980 ? book.day : 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    return std::mktime(&noon);
}

// The book's revision date, else the book file's time, as dcterms:modified writes it.
std::string Modified(const SourceBook& book) {
    if (book.year > 0)
        return Digits(book.year, 4) + "-" + Digits(book.month, 2) + "-" + Digits(book.day, 2) +
               "T00:00:00Z";
    struct stat facts {};
    // If the file's facts can't be had, the time falls back to 0, written as 1970-01-01T00:00:00Z.
    const time_t when = ::stat(book.file.c_str(), &facts) == 0 ? facts.st_mtime : 0;
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Writes the entries as a new zip archive at `temp`: mimetype first and stored, as EPUB asks.
platform::Outcome WriteArchive(const fs::path& temp, const std::vector<Entry>& documents,
                               const std::deque<Entry>& media, time_t when) {
    const ZipWriterCalls* zip = ZipWriter();
    if (!zip)
        return Failure{platform::LaterLibraryProblem(TOVALEEN_ZIP_SONAME)};
    int error = 0;
    // ZIP_EXCL makes the open fail if something has appeared at `temp` since the caller found the
    // name free.
    zip_t* archive = zip->zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive) {
        zip_error_t why;
        zip->zip_error_init_with_code(&why, error);
        // The text belongs to `why`, so it is copied into a string before zip_error_fini releases
        // it.
        const std::string reason = zip->zip_error_strerror(&why);
        zip->zip_error_fini(&why);
        return Failure{reason};
    }
    const auto add = [&](const Entry& entry) {
        // The last argument, 0, leaves the bytes with the caller: libzip neither copies nor frees
        // them and reads them only in zip_close. Neither `documents` nor `media` may change before
        // then.
        zip_source_t* source =
            zip->zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (!source)
            return false;
        const zip_int64_t index =
            zip->zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds, so after a failure it
            // has to be freed here.
            zip->zip_source_free(source);
            return false;
        }
        const auto at = static_cast<zip_uint64_t>(index);
        return zip->zip_set_file_compression(archive, at,
                                             entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                             entry.compress ? 9 : 0) == 0 &&
               zip->zip_file_set_mtime(archive, at, when, 0) == 0;
    };
    bool added = true;
    // Entries are added in list order, so the first document is the archive's first entry. After
    // one failure the && skips the rest, which leaves the archive's error as that failure set it.
    for (const Entry& entry : documents)
        added = added && add(entry);
    for (const Entry& entry : media)
        added = added && add(entry);
    // zip_close does the actual writing, so a full disk shows up here. When it fails the archive
    // is still open: its error text must be copied first, then zip_discard frees it.
    if (!added || zip->zip_close(archive) != 0) {
        const std::string reason = zip->zip_strerror(archive);
        zip->zip_discard(archive);
        return Failure{reason};
    }
    return {};
}

} // namespace

ExportOutcome ExportEpub(const SourceBook& book, const fs::path& out, bool force) {
    ExportOutcome outcome;
    std::error_code error;
    const fs::file_status status = fs::status(out, error);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            outcome.problem = "can't write " + out.string() + ": not a regular file";
            return outcome;
        }
        // Refused early, before any picture is read. PutInPlace is given `force` again, for a file
        // that turns up in the meantime.
        if (!force) {
            outcome.problem = bookwriter::AlreadyExistsText(out);
            outcome.exists = true;
            return outcome;
        }
    }

    if (const std::string problem = XmlWriterProblem(); !problem.empty()) {
        outcome.problem = problem;
        return outcome;
    }
    Gathered gathered(book);
    EpubContents& contents = gathered.contents;
    contents.title = Blank(book.title) ? book.file.stem().string() : book.title;
    contents.author = Blank(book.author) ? std::string() : book.author;
    if (book.year > 0)
        contents.date =
            Digits(book.year, 4) + "-" + Digits(book.month, 2) + "-" + Digits(book.day, 2);
    contents.modified = Modified(book);
    // The title and the captions together decide the book's language, with "en" when the script
    // tells nothing. That result is in turn the fallback for a page whose own text is too little
    // to tell.
    std::string everything = contents.title;
    for (const SourcePage& page : book.pages)
        everything += " " + JoinedWords(page.words);
    contents.language = Language(everything, "en");
    // The date of modification stays out of the digest: touching the book file alone must not
    // change the identifier. The zero bytes keep the fields from running together.
    gathered.digest.Add(contents.title + '\0' + contents.author + '\0' + contents.date + '\0');

    for (size_t i = 0; i < book.pages.size(); ++i) {
        const SourcePage& source = book.pages[i];
        const size_t number = i + 1;
        PageDocument page;
        page.href = "page-" + std::to_string(number) + ".xhtml";
        const std::string text = JoinedWords(source.words);
        page.language = Language(text, contents.language);
        page.rightToLeft = platform::IsRightToLeft(CString(text));
        // Empty words are dropped but still counted, so the words "a", "", "b" get the numbers 1
        // and 3. The clips made in Narration count the same way.
        for (size_t w = 0; w < source.words.size(); ++w)
            if (!source.words[w].empty())
                page.words.push_back({source.words[w], static_cast<int>(w + 1)});
        gathered.digest.Add(text + '\0');
        if (!source.picture.empty())
            page.picture = gathered.Picture(source, number);
        gathered.Narration(source, number, page);
        contents.pages.push_back(std::move(page));
        // Checked after each page, so a book that is far too large is given up without reading the
        // rest of its media.
        if (gathered.total > epub::kMaxInflatedBytes) {
            outcome.problem = "the book's pictures and recordings come to more than an EPUB "
                              "holds (1 GiB)";
            return outcome;
        }
    }
    contents.identifier = UuidOf(gathered.digest);
    gathered.sources.push_back(book.file);
    // Holds even with `force`. It can't be checked sooner, because the list of sources is complete
    // only after the last page.
    if (IsSource(out, gathered.sources)) {
        outcome.problem = "can't write " + out.string() + ": it is a file the EPUB is made from";
        return outcome;
    }

    std::vector<Entry> documents;
    documents.push_back({"mimetype", "application/epub+zip", false});
    documents.push_back({"META-INF/container.xml", ContainerXml(), true});
    const std::string folder = kPackageFolder;
    documents.push_back({folder + kPackageHref, PackageDocument(contents), true});
    documents.push_back({folder + kNavHref, NavDocument(contents), true});
    documents.push_back({folder + kStyleHref, StyleSheet(), true});
    documents.push_back({folder + kTitleHref, TitlePage(contents), true});
    for (const PageDocument& page : contents.pages) {
        documents.push_back({folder + page.href, PageXhtml(contents, page), true});
        if (!page.overlay.empty())
            documents.push_back({folder + page.overlay, OverlayDocument(page), true});
    }

    // The import reads no EPUB of more entries, and a reading system would page through them
    // no better.
    if (documents.size() + gathered.entries.size() > static_cast<size_t>(epub::kMaxEntries)) {
        outcome.problem = "the book has more pages than an EPUB holds (" +
                          std::to_string(epub::kMaxEntries) + " files in all)";
        return outcome;
    }
    fs::path temp;
    for (int attempt = 0; attempt < bookwriter::kTempAttempts && temp.empty(); ++attempt)
        if (!fs::exists(fs::symlink_status(bookwriter::TemporaryName(out, attempt), error)))
            temp = bookwriter::TemporaryName(out, attempt);
    if (temp.empty()) {
        outcome.problem = "can't write a file beside " + out.string();
        return outcome;
    }
    if (const platform::Outcome archived =
            WriteArchive(temp, documents, gathered.entries, EntryTime(book));
        !archived.ok()) {
        fs::remove(temp, error);
        outcome.problem = "can't write " + out.string() + ": " + archived.reason();
        return outcome;
    }
    if (const platform::Outcome placed = bookwriter::PutInPlace(temp, out, force); !placed.ok()) {
        outcome.problem = placed.reason();
        // The failure carries only its text, so comparing that text is how a file already there is
        // told from other failures.
        outcome.exists = placed.reason() == bookwriter::AlreadyExistsText(out);
        return outcome;
    }
    outcome.written = true;
    outcome.warnings = std::move(gathered.warnings);
    outcome.pages = contents.pages.size();
    outcome.narrated = gathered.narrated;
    return outcome;
}

} // namespace epubout
