/*
 * Turns an opened EPUB archive into a book's metadata and pages. Control runs from container.xml
 * to the package document, then to its metadata, its manifest and the documents of its spine, each
 * of which is parted into pages. Reading the whole book and reading the metadata alone share the
 * first steps, so both refuse a copy-protected or spineless EPUB with the same reason. Names found
 * in the XML become archive entries through one joining routine, where an empty string stands for
 * a name that leads nowhere in the archive. What spoils the book is returned as a failure; what
 * costs it only a picture, a page or its sound becomes a warning.
 */
#include "epub/Package.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <libxml/tree.h>
#include <map>

#include "epub/Markup.h"
#include "platform/DateTime.h"
#include "writer/PictureNames.h"
#include "writer/WordSplit.h"

namespace epub {
namespace {

using platform::Failure;
using platform::Result;

// The container format fixes the places of these two files, so they are looked up by name and
// never resolved from another entry.
constexpr const char* kContainer = "META-INF/container.xml";
constexpr const char* kEncryption = "META-INF/encryption.xml";
// Fonts may be obfuscated with these, which hides nothing a page shows: no reason to refuse.
constexpr std::string_view kFontObfuscations[] = {"http://www.idpf.org/2008/embedding",
                                                  "http://ns.adobe.com/pdf/enc#RC"};
// Metadata elements are told by this namespace and not by their prefix, which a package document
// may choose freely.
constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/1.1/";

// One item of the manifest. ReadManifest resolves its href from the package document, so `entry`
// compares directly with archive entries; it is empty when the href leads outside the archive, and
// whoever uses it has to check for that.
struct ManifestItem {
    std::string entry;
    std::string mediaType;
    std::string overlay; // the id of its Media Overlay's item
};

// An item named as a media overlay counts as one only with exactly this media type; with another,
// ReadEpub warns and leaves the pages silent.
constexpr const char* kSmilType = "application/smil+xml";

// The element children of `parent` with the local name, in order.
std::vector<xmlNode*> Children(xmlNode* parent, std::string_view name) {
    // Only direct children are looked at, not deeper descendants. A null `parent` gives an empty
    // list, which lets callers pass on the result of a lookup that found nothing.
    std::vector<xmlNode*> found;
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && LocalName(child) == name)
            found.push_back(child);
    return found;
}

// Null when there is no such child or no parent, so calls can be nested:
// FirstChild(FirstChild(data, "cipherdata"), "cipherreference") needs no check in between.
xmlNode* FirstChild(xmlNode* parent, std::string_view name) {
    const std::vector<xmlNode*> found = Children(parent, name);
    return found.empty() ? nullptr : found.front();
}

// Keeps the closing slash, so that Joined can put a relative path straight after it:
// "OEBPS/p1.xhtml" gives "OEBPS/", and an entry at the root gives an empty folder.
std::string FolderOf(const std::string& entry) {
    const size_t slash = entry.rfind('/');
    return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

// The digit's value from 0 to 15, or -1 for a character that is no hex digit; PercentDecoded tests
// for the -1 before it computes with the value.
int HexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// %-escapes decoded; one that is not two hex digits stays as it is.
std::string PercentDecoded(const std::string& text) {
    // One pass only, so what a decoded escape yields is not decoded again: "a%20b" becomes "a b",
    // while "%2520" becomes "%20" and stays that.
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text, so a "%" or "%2" at its very end is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Steps over the two digits; the loop's own increment steps over the '%'.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

bool HasScheme(const std::string& href) {
    const size_t colon = href.find(':');
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(href[0])))
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const auto ch = static_cast<unsigned char>(href[i]);
        if (!std::isalnum(ch) && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return true;
}

// `path` (parted by '/') joined to the folder `base` with "." and ".." resolved; empty when
// it would climb out of the archive's tree.
std::string Joined(const std::string& base, const std::string& path) {
    // `parts` is the path walked so far. With the base "OEBPS/text/" and the path "../img/a.png",
    // ".." takes "text" off again and "OEBPS/img/a.png" is left.
    std::vector<std::string> parts;
    const std::string whole = base + path;
    size_t start = 0;
    // `start` may equal the size, when the path ends in '/' or is empty; that last round sees an
    // empty part, drops it and moves `start` past the end.
    while (start <= whole.size()) {
        size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            // A ".." with nothing left to take off would leave the archive's root, so the whole
            // path is refused instead of being clamped to the root.
            if (parts.empty())
                return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

// White space: ASCII's, the no-break space and the ideographic space.
size_t BlankLength(const std::string& text, size_t i) {
    // Returns the blank's length in bytes at `i`, or 0 when the character there is none. The last
    // two blanks take two and three bytes in UTF-8, so the caller must advance by the result and
    // not by one. `i` must lie within the text.
    const char ch = text[i];
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v')
        return 1;
    if (text.compare(i, 2, "\xC2\xA0") == 0)
        return 2;
    return text.compare(i, 3, "\xE3\x80\x80") == 0 ? 3 : 0;
}

// The text with its runs of white space one blank, none at either end.
std::string Collapsed(const std::string& text) {
    std::string collapsed;
    // A run of blanks is only remembered here and written when a further character follows. Blanks
    // at the end are therefore never written, and those at the start are dropped because
    // `collapsed` is still empty.
    bool blank = false;
    for (size_t i = 0; i < text.size();) {
        if (const size_t length = BlankLength(text, i); length > 0) {
            blank = true;
            i += length;
            continue;
        }
        if (blank && !collapsed.empty())
            collapsed += ' ';
        blank = false;
        collapsed += text[i++];
    }
    return collapsed;
}

// True when `count` digits stand at `from`. A text too short for them gives false, so BookDate may
// hand the same range to std::stoi once this has passed.
bool IsDigits(const std::string& text, size_t from, size_t count) {
    if (from + count > text.size())
        return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

bool IsRasterPicture(const std::string& mediaType) {
    return mediaType == "image/jpeg" || mediaType == "image/png" || mediaType == "image/gif" ||
           mediaType == "image/bmp" || mediaType == "image/webp";
}

// Why the XML document `name` gave no document, as a sentence.
std::string NotXml(const std::string& name, const std::string& why) {
    // The reason for refused entities is a clause of its own and follows a colon; the other
    // reasons complete a sentence that begins "<name> is".
    return name + (why == kEntitiesRefused ? ": " : " is ") + why;
}

// The first entry that encryption.xml says is encrypted otherwise than a font is obfuscated
// (a shop's copy protection), or empty. One that can't be read is left to the entries
// themselves, which then fail as they are read.
std::string EncryptedEntry(Archive& archive) {
    if (!archive.Has(kEncryption))
        return {};
    const Result<std::string> bytes = archive.Read(kEncryption, kMaxDocumentBytes);
    const Result<Document> encryption =
        bytes.ok() ? ParseXml(bytes.value()) : Result<Document>(Failure{bytes.reason()});
    if (!encryption.ok())
        return {};
    for (xmlNode* data : Children(RootOf(encryption.value().get()), "encrypteddata")) {
        const auto attribute = [](xmlNode* element, std::string_view name) {
            return element ? Attribute(element, name) : std::string();
        };
        const std::string algorithm = attribute(FirstChild(data, "encryptionmethod"), "Algorithm");
        if (std::find(std::begin(kFontObfuscations), std::end(kFontObfuscations), algorithm) !=
            std::end(kFontObfuscations))
            continue;
        const std::string entry =
            attribute(FirstChild(FirstChild(data, "cipherdata"), "cipherreference"), "URI");
        // The empty string means that nothing is encrypted, so an encrypted item that names no
        // entry has to return some words in its place.
        return entry.empty() ? std::string("an entry") : entry;
    }
    return {};
}

// The package document's entry, from container.xml.
Result<std::string> PackageEntry(Archive& archive) {
    if (!archive.Has(kContainer))
        return Failure{std::string("it has no ") + kContainer +
                       ", the file that says where its contents are"};
    const Result<std::string> bytes = archive.Read(kContainer, kMaxDocumentBytes);
    if (!bytes.ok())
        return Failure{bytes.reason()};
    const Result<Document> container = ParseXml(bytes.value());
    if (!container.ok())
        return Failure{NotXml(kContainer, container.reason())};
    for (xmlNode* rootfiles : Children(RootOf(container.value().get()), "rootfiles")) {
        for (xmlNode* rootfile : Children(rootfiles, "rootfile")) {
            const std::string mediaType = Attribute(rootfile, "media-type");
            // A rootfile without a media type is accepted; one that states another type is another
            // rendition of the book, and the search goes on.
            if (!mediaType.empty() && mediaType != "application/oebps-package+xml")
                continue;
            // The path counts from the archive's root, hence the empty base. One that climbs out
            // of the archive comes back empty, and the next rootfile is tried.
            std::string entry = Joined("", Attribute(rootfile, "full-path"));
            if (!entry.empty())
                return entry;
        }
    }
    return Failure{std::string(kContainer) +
                   " names no package document (the file that lists the book's contents)"};
}

// The parsed package document with the entry it was read from; the entry is the base from which
// the manifest's hrefs are resolved.
struct Package {
    std::string entry;
    Document document; // with a spine
};

// The package document container.xml names, parsed.
Result<Package> ReadPackage(Archive& archive) {
    const Result<std::string> package = PackageEntry(archive);
    if (!package.ok())
        return Failure{package.reason()};
    // Asked before the package document is read, so a protected EPUB is refused for its protection
    // and not for contents that fail to parse.
    if (const std::string encrypted = EncryptedEntry(archive); !encrypted.empty())
        return Failure{"it is copy-protected (DRM): " + encrypted +
                       " is encrypted; only an EPUB without DRM can be read"};
    const std::string name = "the package document " + package.value();
    if (!archive.Has(package.value()))
        return Failure{name + ", which " + kContainer + " names, is not in the EPUB"};
    const Result<std::string> bytes = archive.Read(package.value(), kMaxDocumentBytes);
    if (!bytes.ok())
        return Failure{bytes.reason()};
    Result<Document> document = ParseXml(bytes.value());
    // A null root stands for a document that did not parse, and the message below is chosen by it:
    // the parser's reason then, and otherwise that the root is another element.
    xmlNode* root = document.ok() ? RootOf(document.value().get()) : nullptr;
    if (!root || LocalName(root) != "package")
        return Failure{root ? name + " is not an EPUB package document"
                            : NotXml(name, document.reason())};
    // Checked here for both readers, so ReadEpub can look for the spine's children without a
    // failure of its own for a missing spine.
    if (!FirstChild(root, "spine"))
        return Failure{name + " has no spine (the book's reading order)"};
    return Package{package.value(), std::move(document.value())};
}

// Fills the book's header in one pass over the metadata's children; a null `metadata` leaves it
// empty. Title, language and date each keep the first value that isn't blank, so an empty
// <dc:title> gives way to a later one, while every creator with a name is kept in order.
void ReadMetadata(xmlNode* metadata, EpubBook& book) {
    std::string modified;
    for (xmlNode* child = metadata ? metadata->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = LocalName(child);
        const bool dublinCore = InNamespace(child, kDublinCore);
        if (dublinCore && name == "title" && book.title.empty())
            book.title = Collapsed(TextOf(child));
        else if (dublinCore && name == "creator") {
            const std::string author = Collapsed(TextOf(child));
            if (!author.empty())
                book.authors.push_back(author);
        } else if (dublinCore && name == "language" && book.language.empty())
            book.language = Collapsed(TextOf(child));
        else if (dublinCore && name == "date" && book.date.empty())
            book.date = BookDate(Collapsed(TextOf(child)));
        else if (name == "meta" && Attribute(child, "property") == "dcterms:modified" &&
                 modified.empty())
            modified = BookDate(Collapsed(TextOf(child)));
    }
    // The time of the last change stands in only when no dc:date could be read. It is settled
    // after the loop because the two may come in either order.
    if (book.date.empty())
        book.date = modified;
}

std::map<std::string, ManifestItem> ReadManifest(xmlNode* manifest, const std::string& package) {
    // Keyed by id, the way the spine and the media-overlay attributes refer to items. `emplace`
    // keeps the first item when two share an id.
    std::map<std::string, ManifestItem> items;
    for (xmlNode* item : Children(manifest, "item"))
        items.emplace(Attribute(item, "id"),
                      ManifestItem{ResolveHref(package, Attribute(item, "href")),
                                   Attribute(item, "media-type"),
                                   Attribute(item, "media-overlay")});
    return items;
}

// The pages a spine document gives: one for each picture and one for the text before the
// first, none for a document without text or picture.
Result<std::vector<EpubPage>> ReadPages(Archive& archive, const std::string& entry,
                                        const std::string& title,
                                        const std::map<std::string, std::string>& mediaTypes,
                                        std::vector<std::string>& warnings) {
    const Result<std::string> bytes = archive.Read(entry, kMaxDocumentBytes);
    if (!bytes.ok())
        return Failure{bytes.reason()};
    // Markup nested too deep isn't a failure: the pages are made from what was reached, and a
    // warning says that something is left out.
    bool tooDeep = false;
    const Result<Document> document = ParseMarkup(bytes.value(), &tooDeep);
    if (!document.ok())
        return Failure{entry + ": " + document.reason()};
    if (tooDeep)
        warnings.push_back(entry + " nests its elements deeper than " + std::to_string(kMostDepth) +
                           "; what lies deeper is left out");
    std::vector<EpubPage> pages;
    for (DocumentPart& part : PartsOf(RootOf(document.value().get()), title)) {
        EpubPage page;
        page.document = entry;
        // The words come first, because the id ranges are positions in this very list.
        page.words = WordsOf(part.text);
        page.ids = WordsOfIds(part.text, part.ids, page.words);
        page.svg = std::move(part.svg);
        if (!part.picture.empty()) {
            page.picture = ResolveHref(entry, part.picture);
            // ResolveHref gives an empty entry for a picture outside the archive, which is treated
            // like one the archive lacks. The page is kept even when it has no words, since the
            // warning speaks of it.
            if (page.picture.empty() || !archive.Has(page.picture)) {
                warnings.push_back(entry + " names the picture " + part.picture +
                                   ", which the EPUB does not hold; the page has no picture");
                page.picture.clear();
                pages.push_back(std::move(page));
                continue;
            }
            // A picture the manifest doesn't list keeps an empty media type; it is still used, and
            // its format is then told from its bytes.
            if (const auto type = mediaTypes.find(page.picture); type != mediaTypes.end())
                page.pictureMediaType = type->second;
        }
        if (!page.words.empty() || !page.picture.empty() || !page.svg.empty())
            pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace

// From the base "OEBPS/text/p1.xhtml" the href "../img/a%20b.png#x" gives "OEBPS/img/a b.png". The
// query and fragment are cut before decoding, so an escaped '#' or '?' stays part of the file's
// name.
std::string ResolveHref(const std::string& base, const std::string& href) {
    std::string path = href.substr(0, href.find_first_of("#?"));
    // An href of a fragment alone, a full URL and a path from the root name nothing relative to
    // `base`. The scheme is looked for before decoding, so "a%3Ab.png" is still a file name.
    if (path.empty() || HasScheme(path) || path[0] == '/')
        return {};
    // Decoding comes before joining, so that dots written as escapes are resolved like plain ones
    // and count when Joined checks for leaving the tree.
    path = PercentDecoded(path);
    if (path.find('\0') != std::string::npos)
        return {};
    return Joined(FolderOf(base), path);
}

std::vector<IdWords> WordsOfIds(const std::string& text, const std::vector<IdSpan>& spans,
                                const std::vector<std::string>& words) {
    // The words are pieces of the text as the book keeps it (a ':' longer as the ratio sign),
    // found in order; a word not found there takes no room.
    const std::string kept = bookwriter::BookWord(text);
    // Span offsets count bytes of `text`, but the words are found in `kept`, where each ':' has
    // grown. colonsBefore[i] is the number of colons before byte i, from which an offset is
    // carried over without a search.
    std::vector<size_t> colonsBefore(text.size() + 1, 0);
    for (size_t i = 0; i < text.size(); ++i)
        colonsBefore[i + 1] = colonsBefore[i] + (text[i] == ':');
    // How many bytes a ':' gains, asked of BookWord itself so that it follows the replacement used
    // there. With a sign of three bytes it is 2, and offset 2 of "a:b" becomes 2 + 1 * 2 = 4.
    const size_t grown = bookwriter::BookWord(":").size() - 1;
    const auto keptAt = [&](size_t at) {
        at = std::min(at, text.size());
        return at + colonsBefore[at] * grown;
    };
    // The byte range of each word in `kept`. The search goes on from the last word's end, so a
    // repeated word finds its own place and both lists stay in ascending order, which the binary
    // searches below need.
    std::vector<size_t> starts, ends;
    size_t from = 0;
    for (const std::string& word : words) {
        const size_t at = kept.find(word, from);
        // A word that isn't found gets an empty range at the current position, which keeps the
        // lists as long as `words` and their indexes the same.
        starts.push_back(at == std::string::npos ? from : at);
        if (at != std::string::npos)
            from = at + word.size();
        ends.push_back(from);
    }
    std::vector<IdWords> found;
    for (const IdSpan& span : spans) {
        const size_t begin = keptAt(span.begin), end = keptAt(span.end);
        // From the first word that ends after the span begins to the first that starts at its
        // end or after.
        const auto first =
            static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), begin) - ends.begin());
        // Words at [0, 3) and [4, 7) with a span of [4, 7): the first end past 4 is that of word
        // 1, and no start reaches 7, so `last` is 2 and the element holds [1, 2).
        const auto last = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), end) -
                                              starts.begin());
        if (first < last)
            found.push_back({span.id, first, last});
    }
    return found;
}

// BookWord is applied to the whole text before it is split. WordsOfIds does the same to find the
// words again, so the two have to change together.
std::vector<std::string> WordsOf(const std::string& text) {
    return bookwriter::SplitWordsInEveryScript(bookwriter::BookWord(text), "");
}

// Reads as much of the date as is given, with 1 for a missing month or day: "2011" gives
// "1/1/2011" and "2011-05" gives "1/5/2011". A part that is begun but malformed, as in "2011-5",
// makes the whole date empty.
std::string BookDate(const std::string& epubDate) {
    if (!IsDigits(epubDate, 0, 4))
        return {};
    const int year = std::stoi(epubDate.substr(0, 4));
    int month = 1, day = 1;
    if (epubDate.size() > 4) {
        if (epubDate[4] != '-' || !IsDigits(epubDate, 5, 2))
            return {};
        month = std::stoi(epubDate.substr(5, 2));
        if (epubDate.size() > 7) {
            if (epubDate[7] != '-' || !IsDigits(epubDate, 8, 2))
                return {};
            day = std::stoi(epubDate.substr(8, 2));
            // After the day only a time may follow, and it is ignored: "2011-05-07T10:00:00Z"
            // gives "7/5/2011".
            if (epubDate.size() > 10 && epubDate[10] != 'T')
                return {};
        }
    }
    // The digits alone don't make a date; the calendar check refuses a month of 13 or a 30th of
    // February. SetDateTime answers 0 for a date it accepts.
    COleDateTime date;
    if (year < 1 || date.SetDateTime(year, month, day, 0, 0, 0) != 0)
        return {};
    return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
}

Result<EpubBook> ReadEpubMetadata(Archive& archive) {
    const Result<Package> package = ReadPackage(archive);
    if (!package.ok())
        return Failure{package.reason()};
    EpubBook book;
    ReadMetadata(FirstChild(RootOf(package.value().document.get()), "metadata"), book);
    return book;
}

Result<EpubBook> ReadEpub(Archive& archive, std::vector<std::string>& warnings) {
    const Result<Package> package = ReadPackage(archive);
    if (!package.ok())
        return Failure{package.reason()};
    // These nodes belong to the document that `package` holds, so `package` has to live as long as
    // they are used.
    xmlNode* root = RootOf(package.value().document.get());
    EpubBook book;
    // Read before the spine, since ReadPages needs the book's title to part a document.
    ReadMetadata(FirstChild(root, "metadata"), book);
    const std::map<std::string, ManifestItem> manifest =
        ReadManifest(FirstChild(root, "manifest"), package.value().entry);
    // The media types again, by entry, because a page names its picture by path and not by the
    // manifest's id.
    std::map<std::string, std::string> mediaTypes;
    for (const auto& [id, item] : manifest)
        mediaTypes.emplace(item.entry, item.mediaType);
    // Counts the spine's items that the archive holds, whether or not they give a page. A book of
    // blank documents therefore passes without pages.
    size_t held = 0;
    for (xmlNode* itemref : Children(FirstChild(root, "spine"), "itemref")) {
        // Items outside the linear reading order are skipped without a warning and don't count as
        // held.
        if (Attribute(itemref, "linear") == "no")
            continue;
        const auto item = manifest.find(Attribute(itemref, "idref"));
        if (item == manifest.end() || item->second.entry.empty() ||
            !archive.Has(item->second.entry)) {
            warnings.push_back("the spine names " + Attribute(itemref, "idref") +
                               ", which the EPUB does not hold; it gives no page");
            continue;
        }
        ++held;
        // A picture in the reading order, as some books of pictures alone have, is a page of
        // that picture.
        if (IsRasterPicture(item->second.mediaType) || item->second.mediaType == "image/svg+xml") {
            EpubPage page;
            page.picture = item->second.entry;
            page.pictureMediaType = item->second.mediaType;
            book.pages.push_back(std::move(page));
            continue;
        }
        Result<std::vector<EpubPage>> pages =
            ReadPages(archive, item->second.entry, book.title, mediaTypes, warnings);
        // A missing document costs only its pages, but one that is there and can't be read fails
        // the whole book.
        if (!pages.ok())
            return Failure{pages.reason()};
        const auto overlay = manifest.find(item->second.overlay);
        // The tests run in this order so that `overlay` is looked into only once it is known to
        // point at an item.
        const bool narrated = !item->second.overlay.empty() && overlay != manifest.end() &&
                              overlay->second.mediaType == kSmilType &&
                              !overlay->second.entry.empty();
        if (!item->second.overlay.empty() && !narrated)
            warnings.push_back(item->second.entry + " names the media overlay " +
                               item->second.overlay +
                               ", which the manifest holds as no SMIL document; its pages are "
                               "silent");
        // All pages made from one document get the same overlay, since the manifest ties it to the
        // document; which clips belong to a page is settled later through the page's ids.
        for (EpubPage& page : pages.value()) {
            if (narrated)
                page.overlay = overlay->second.entry;
            book.pages.push_back(std::move(page));
        }
    }
    // Nothing to read would make a book of a title page alone, with nothing said.
    if (held == 0)
        return Failure{"the package document " + package.value().entry +
                       " has a spine (the book's reading order) that names nothing the EPUB "
                       "holds"};
    return book;
}

} // namespace epub
