// tovaleen-tool check: loads books exactly as the reader does and reports what the reader
// would be told, plus warnings for the book's author.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "book/Book.h"
#include "page/ImageKit.h"
#include "platform/Modal.h"
#include "platform/Script.h"
#include "tools/Command.h"
#include "tools/Json.h"
#include "tools/PagePicture.h"

namespace tool {
namespace {

constexpr const char* kUsage = "check [--json] BOOK...";
// The view's size when the reader starts: a larger picture shows only in part.
constexpr int kShownWidth = 800;
constexpr int kShownHeight = 480;

// Why a page shows no picture, or a note when it shows only in part; empty when it shows whole.
std::string PictureWarning(int line, const CString& name, const PagePicture& picture) {
    CString text;
    switch (picture.verdict) {
    case PictureVerdict::Shows:
        break;
    case PictureVerdict::Missing:
        text.Format("line %d: picture file not found: %s", line, name.GetString());
        break;
    case PictureVerdict::NoType:
        if (name.Find('.') < 0)
            text.Format("line %d: picture %s gives no picture type: its name has no dot", line,
                        name.GetString());
        else
            text.Format("line %d: picture %s gives no picture type: its first dot gives the "
                        "extension \"%s\"",
                        line, name.GetString(), name.Mid(name.Find('.') + 1).GetString());
        break;
    case PictureVerdict::Unreadable:
        text.Format("line %d: picture %s is not a readable %s picture", line, name.GetString(),
                    TypeName(picture.type));
        break;
    case PictureVerdict::TooLarge:
        text.Format("line %d: picture %s is larger than the image kit's limit of %lld pixels", line,
                    name.GetString(), imagekit::MaxPixels());
        break;
    }
    return text.str();
}

std::string PictureNote(int line, const CString& name, const PagePicture& picture) {
    if (picture.verdict != PictureVerdict::Shows ||
        (picture.width <= kShownWidth && picture.height <= kShownHeight))
        return {};
    CString text;
    text.Format("line %d: picture %s is %dx%d, wider than %d or taller than %d pixels: shown cut "
                "off unless View, Fit Pictures is on",
                line, name.GetString(), picture.width, picture.height, kShownWidth, kShownHeight);
    return text.str();
}

// A line with many characters that no font shows gets one warning naming the first few.
constexpr size_t kMaxCharactersListed = 5;

// Collects the authoring warnings of one load from the loader's trace.
class WarningCollector : public BookLoadTrace {
public:
    explicit WarningCollector(std::filesystem::path bookFolder) : m_folder(std::move(bookFolder)) {}

    void OnPageLine(int line, int block, int page) override {
        if (page != block) {
            CString text;
            text.Format("line %d: #PAGE %d in the block of page %d", line, page, block);
            warnings.push_back(text.str());
        }
    }

    void OnImageLine(int line, int page, const CString& name, bool stored) override {
        CString text;
        if (!stored) {
            text.Format("line %d: #PAGE %d names no page, so this image is not used", line, page);
            warnings.push_back(text.str());
            return;
        }
        if (name.str().find('\0') != std::string::npos) {
            text.Format("line %d: the picture name holds a NUL byte, so the page shows no picture",
                        line);
            warnings.push_back(text.str());
            return;
        }
        std::filesystem::path file(name.str());
        if (file.is_relative())
            file = m_folder / file;
        const PagePicture picture = InspectPagePicture(file, name);
        if (std::string warning = PictureWarning(line, name, picture); !warning.empty())
            warnings.push_back(std::move(warning));
        if (std::string note = PictureNote(line, name, picture); !note.empty())
            notes.push_back(std::move(note));
    }

    void OnShownText(int line, const CString& text) override {
        const std::vector<platform::TextCharacter> missing = platform::CharactersWithoutFont(text);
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
        warnings.push_back(warning.str());
    }

    std::vector<std::string> warnings;
    std::vector<std::string> notes;

private:
    std::filesystem::path m_folder;
};

std::string JsonStrings(const std::vector<std::string>& items) {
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
        WarningCollector warnings(std::filesystem::path(path).parent_path());
        const int result = book.Load(CString(path), &warnings);
        allLoaded = allLoaded && result == 1;

        std::vector<std::string> messages;
        for (const auto& message : responder.messages)
            messages.push_back(message.text.str());
        if (json) {
            std::printf("{\"path\":%s,\"result\":%d,\"messages\":%s,\"warnings\":%s,"
                        "\"notes\":%s,\"book\":%s}\n",
                        JsonString(path).c_str(), result, JsonStrings(messages).c_str(),
                        JsonStrings(warnings.warnings).c_str(), JsonStrings(warnings.notes).c_str(),
                        JsonBook(book).c_str());
        } else {
            std::printf("%s: %s\n", path.c_str(), result == 1 ? "loaded" : "not loaded");
            for (const std::string& message : messages)
                std::printf("  message: %s\n", message.c_str());
            for (const std::string& warning : warnings.warnings)
                std::printf("  warning: %s\n", warning.c_str());
            for (const std::string& note : warnings.notes)
                std::printf("  note: %s\n", note.c_str());
        }
    }
    return allLoaded ? kSuccess : kFailure;
}

const Registration registration("check", kUsage, RunCheck, Drawing::DrawsNothing);

} // namespace
} // namespace tool
