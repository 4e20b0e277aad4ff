// tovaleen-tool check: loads books exactly as the reader does and reports what the reader
// would be told, plus warnings for the book's author.

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "book/Book.h"
#include "imagekit/ImageKit.h"
#include "narration/Narration.h"
#include "page/ImageType.h"
#include "platform/Modal.h"
#include "platform/Script.h"
#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/Json.h"
#include "tools/ListenPage.h"
#include "tools/PagePicture.h"
#include "tools/TerminalText.h"
#include "view/ViewDraw.h"

namespace tool {
namespace {

constexpr const char* kUsage = "check [--json] BOOK...";
// The room of a picture when the reader starts: a larger one shows only in part, or hides part
// of its caption.
constexpr int kShownWidth = kFirstViewPictureWidth;
constexpr int kShownHeight = kFirstViewPictureHeight;

// Texts kept end to end in large blocks, which stay where they are as more are added: a book
// may give a warning on each of its pages.
class TextList {
public:
    size_t size() const { return m_texts.size(); }
    std::string_view operator[](size_t i) const { return m_texts[i]; }

    void Add(std::string_view text) { Append({text}); }
    // "line N: " and the text.
    void AddLine(int line, std::string_view text, std::string_view detail = {}) {
        char number[16];
        const char* numberEnd = std::to_chars(number, number + sizeof number, line).ptr;
        Append({"line ", std::string_view(number, static_cast<size_t>(numberEnd - number)), ": ",
                text, detail});
    }

private:
    // Adds the parts as one text.
    void Append(std::initializer_list<std::string_view> parts) {
        size_t bytes = 0;
        for (const std::string_view part : parts)
            bytes += part.size();
        if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < bytes) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(std::max(kBlockBytes, bytes));
        }
        std::string& block = m_blocks.back();
        const size_t begin = block.size();
        for (const std::string_view part : parts)
            block.append(part);
        m_texts.emplace_back(block.data() + begin, bytes);
    }

    static constexpr size_t kBlockBytes = 1024 * 1024;
    std::deque<std::string> m_blocks; // each filled up to its capacity, never beyond
    std::vector<std::string_view> m_texts;
};

// Why a page shows no picture, or a note when it shows only in part; nothing when it shows whole.
void AddPictureWarning(TextList& warnings, int line, std::string_view name,
                       const PagePicture& picture) {
    if (picture.verdict == PictureVerdict::Missing)
        return warnings.AddLine(line, "picture file not found: ", name);
    const CString file(name);
    CString text;
    switch (picture.verdict) {
    case PictureVerdict::Shows:
        if (!picture.reason.IsEmpty())
            text.Format("line %d: picture %s shows only in part: %s", line, file.GetString(),
                        picture.reason.GetString());
        break;
    case PictureVerdict::Missing:
        break;
    case PictureVerdict::NoType:
        if (file.Find('.') < 0)
            text.Format("line %d: picture %s gives no picture type: its name has no dot", line,
                        file.GetString());
        else
            text.Format("line %d: picture %s gives no picture type: its first dot gives the "
                        "extension \"%s\"",
                        line, file.GetString(), file.Mid(file.Find('.') + 1).GetString());
        break;
    case PictureVerdict::Unreadable:
        text.Format("line %d: picture %s is not a readable %s picture", line, file.GetString(),
                    ImageTypeName(picture.type));
        if (!picture.reason.IsEmpty())
            text += ": " + picture.reason;
        break;
    case PictureVerdict::TooLarge:
        text.Format("line %d: picture %s is larger than the image kit's limit of %lld pixels", line,
                    file.GetString(), imagekit::MaxPixels());
        break;
    }
    if (!text.IsEmpty())
        warnings.Add(text.str());
}

// Whether the reader will fit pictures to its page: a fitted picture is never cut off.
bool ReaderFitsPictures() {
    using settings::kFitPictures;
    static const bool fits = settings::ValidFlag(
        kFitPictures,
        CSettings(kSettingsRegistryKey, kSettingsApplication)
            .GetProfileInt(kFitPictures.section, kFitPictures.name, kFitPictures.absent));
    return fits;
}

void AddPictureNote(TextList& notes, int line, std::string_view name, const PagePicture& picture) {
    if (picture.verdict != PictureVerdict::Shows || ReaderFitsPictures() ||
        (picture.width <= kShownWidth && picture.height <= kShownHeight))
        return;
    CString text;
    text.Format("line %d: picture %s is %dx%d, wider than %d or taller than %d pixels: shown cut "
                "off unless View, Fit Pictures is on",
                line, CString(name).GetString(), picture.width, picture.height, kShownWidth,
                kShownHeight);
    notes.Add(text.str());
}

// A line with many characters that no font shows gets one warning naming the first few.
constexpr size_t kMaxCharactersListed = 5;

// Asks which characters of a text no font shows. Captions repeat the same few characters, so
// a text made only of ASCII characters that earlier texts showed is not asked about again.
class FontCoverage {
public:
    std::vector<platform::TextCharacter> CharactersWithoutFont(std::string_view text) {
        if (std::all_of(text.begin(), text.end(), [this](char ch) { return Shown(ch); }))
            return {};
        std::vector<platform::TextCharacter> missing =
            platform::CharactersWithoutFont(CString(text));
        for (const char ch : text)
            if (IsAscii(ch) && std::none_of(missing.begin(), missing.end(), [ch](const auto& m) {
                    return m.codePoint == Ascii(ch);
                }))
                m_shown.set(Ascii(ch));
        return missing;
    }

private:
    static bool IsAscii(char ch) { return Ascii(ch) < kAsciiCount; }
    static unsigned Ascii(char ch) { return static_cast<unsigned char>(ch); }
    bool Shown(char ch) const { return IsAscii(ch) && m_shown.test(Ascii(ch)); }

    static constexpr unsigned kAsciiCount = 128;
    std::bitset<kAsciiCount> m_shown; // ASCII characters that a font shows, or need none
};

// Collects the authoring warnings of one load from the loader's trace.
class WarningCollector : public BookLoadTrace {
public:
    explicit WarningCollector(std::string bookFolder) : m_pictures(std::move(bookFolder)) {}

    void OnPageLine(int line, int block, int page) override {
        if (page != block) {
            CString text;
            text.Format("line %d: #PAGE %d in the block of page %d", line, page, block);
            warnings.Add(text.str());
        }
    }

    void OnImageLine(int line, int page, std::string_view name, bool stored) override {
        if (!stored) {
            CString text;
            text.Format("line %d: #PAGE %d names no page, so this image is not used", line, page);
            warnings.Add(text.str());
            return;
        }
        if (name.find('\0') != std::string_view::npos) {
            warnings.AddLine(line,
                             "the picture name holds a NUL byte, so the page shows no picture");
            return;
        }
        // An empty name is a page meant to have no picture.
        if (name.empty())
            return;
        const PagePicture picture = m_pictures.Inspect(name);
        AddPictureWarning(warnings, line, name, picture);
        AddPictureNote(notes, line, name, picture);
    }

    void OnShownText(int line, std::string_view text) override {
        const std::vector<platform::TextCharacter> missing = m_fonts.CharactersWithoutFont(text);
        if (missing.empty())
            return;
        CString warning;
        warning.Format("line %d: no installed font shows", line);
        const size_t listed = std::min(missing.size(), kMaxCharactersListed);
        for (size_t i = 0; i < listed; ++i) {
            CString character;
            character.Format("%s '%s' (U+%04X)", i ? "," : "", missing[i].text.GetString(),
                             static_cast<unsigned>(missing[i].codePoint));
            warning += character;
        }
        warnings.Add(warning.str());
    }

    TextList warnings;
    TextList notes;

private:
    BookPictures m_pictures;
    FontCoverage m_fonts;
};

// A note for each page whose narration can't be used, so that the page is read without it,
// and for a times file of a page the book doesn't have.
void AddNarrationNotes(TextList& notes, const std::string& path, const Book& book) {
    for (const int number : narration::NarratedPages(path)) {
        const CBookPage* page = book.PageAt(number - 1);
        const std::string folder = narration::FolderOf(path).filename().string();
        if (!page) {
            notes.Add(folder + "/" + narration::TimesName(number) + " is for page " +
                      std::to_string(number) + ", which the book doesn't have");
            continue;
        }
        const narration::LoadedPage loaded =
            narration::LoadPage(path, number, WordsOf(*page).shown);
        if (loaded.state == narration::PageState::Unusable)
            notes.Add("page " + std::to_string(number) + "'s narration in " + folder +
                      " is not used, so the page is silent: " + loaded.reason);
    }
}

template <typename Texts> std::string JsonStrings(const Texts& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        out += JsonString(items[i]);
    }
    return out + "]";
}

std::string JsonRevDate(const COleDateTime& date) {
    if (date.GetStatus() != COleDateTime::valid)
        return "{\"valid\":false}";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(),
                  date.GetDay());
    return std::string("{\"valid\":true,\"date\":\"") + text + "\"}";
}

std::string JsonBook(const Book& book) {
    std::string out = "{\"noBook\":" + std::string(book.m_bNoBook ? "true" : "false");
    out += ",\"path\":" + JsonString(book.m_strPath.str());
    out += ",\"title\":" + JsonString(book.m_strTitle.str());
    out += ",\"author\":" + JsonString(book.m_strAuthor.str());
    out += ",\"revDate\":" + JsonRevDate(book.m_dtRevDate);
    out += ",\"pageCount\":" + std::to_string(book.m_nPages);
    out += ",\"pages\":[";
    for (size_t i = 0; i < book.m_Pages.size(); ++i) {
        const CBookPage& page = book.m_Pages[i];
        std::vector<std::string> words;
        for (int w = 0; w < page.m_caption.m_words.GetSize(); ++w)
            words.push_back(page.m_caption.m_words[w].str());
        if (i)
            out += ',';
        out += "{\"image\":" + JsonString(page.m_strImageFile.str());
        out += ",\"words\":" + JsonStrings(words);
        out += ",\"highlight\":" + std::to_string(page.m_caption.m_nHighlight) + "}";
    }
    return out + "]}";
}

// Writes each text after its label, on a line of its own, a buffer's worth at a time.
void WriteLines(std::string_view label, const TextList& texts) {
    constexpr size_t kBufferBytes = 64 * 1024;
    std::string buffer;
    for (size_t i = 0; i < texts.size(); ++i) {
        buffer.append(label).append(Shown(texts[i])).append(1, '\n');
        if (buffer.size() >= kBufferBytes || i + 1 == texts.size()) {
            std::fwrite(buffer.data(), 1, buffer.size(), stdout);
            buffer.clear();
        }
    }
}

int RunCheck(const Arguments& arguments) {
    bool json = false;
    std::vector<std::string> books;
    for (const std::string& argument : arguments) {
        if (argument == "--json")
            json = true;
        else if (argument.size() > 1 && argument[0] == '-')
            return UsageError(kUsage);
        else
            books.push_back(argument);
    }
    if (books.empty())
        return UsageError(kUsage);

    // Books named together go into one Book, as the reader would open them in turn.
    Book book;
    bool allLoaded = true;
    for (const std::string& path : books) {
        platform::RecordingResponder responder;
        platform::ScopedModalResponder scope(&responder);
        WarningCollector warnings(std::filesystem::path(path).parent_path().string());
        const int result = book.Load(CString(path), &warnings);
        allLoaded = allLoaded && result == 1;
        if (result == 1)
            AddNarrationNotes(warnings.notes, path, book);

        TextList messages;
        for (const auto& message : responder.messages)
            messages.Add(message.text.str());
        if (json) {
            std::printf("{\"path\":%s,\"result\":%d,\"messages\":%s,\"warnings\":%s,"
                        "\"notes\":%s,\"book\":%s}\n",
                        JsonString(path).c_str(), result, JsonStrings(messages).c_str(),
                        JsonStrings(warnings.warnings).c_str(), JsonStrings(warnings.notes).c_str(),
                        JsonBook(book).c_str());
        } else {
            std::printf("%s: %s\n", Shown(path).c_str(), result == 1 ? "loaded" : "not loaded");
            WriteLines("  message: ", messages);
            WriteLines("  warning: ", warnings.warnings);
            WriteLines("  note: ", warnings.notes);
        }
    }
    return allLoaded ? kSuccess : kFailure;
}

const Registration registration("check", kUsage, RunCheck, Drawing::DrawsNothing);

} // namespace
} // namespace tool
