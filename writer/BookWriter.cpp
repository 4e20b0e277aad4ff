#include "writer/BookWriter.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "imagekit/ImageKit.h"
#include "narration/Narration.h"
#include "page/ImageType.h"
#include "platform/StdioFile.h"
#include "platform/String.h"
#include "writer/PictureNames.h"

namespace bookwriter {
namespace {

namespace fs = std::filesystem;

constexpr size_t kCompareChunk = 64 * 1024;

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

// The folder's real path joined with the file's name, so that a link in the folder's path
// doesn't put the picture outside the book's folder, while a picture that is itself a link
// stays where it is named.
fs::path RealLocation(const fs::path& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), error);
    return error ? absolute : folder / absolute.filename();
}

// The name relative to the book's folder, or empty when the picture is outside it.
std::string NameInFolder(const fs::path& picture, const fs::path& folder) {
    const fs::path relative = picture.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return relative.generic_string();
}

// Why a page naming `name` would show no picture of `file`; empty when it shows one.
std::string WhyNotShown(const fs::path& file, const std::string& name) {
    if (name.empty())
        return "it is outside the book's folder";
    const int type = ImageTypeFromName(CString(name));
    if (type == IMAGETYPE_NONE)
        return "the reader takes a picture's type from its name's first dot, and \"" + name +
               "\" gives none";
    switch (imagekit::PeekPicture(CString(file.string()), type).problem) {
    case imagekit::PictureProblem::None:
        return {};
    case imagekit::PictureProblem::TooLarge:
        return "it is larger than the reader shows";
    case imagekit::PictureProblem::Unreadable:
        break;
    }
    return std::string("it is not a readable ") + ImageTypeName(type) + " picture";
}

// Whether two regular files hold the same bytes.
bool SameBytes(const fs::path& one, const fs::path& other) {
    std::error_code error;
    const auto size = fs::file_size(one, error);
    if (error || size != fs::file_size(other, error) || error)
        return false;
    std::ifstream a(one, std::ios::binary), b(other, std::ios::binary);
    std::string chunkA(kCompareChunk, '\0'), chunkB(kCompareChunk, '\0');
    while (a && b) {
        a.read(chunkA.data(), static_cast<std::streamsize>(chunkA.size()));
        b.read(chunkB.data(), static_cast<std::streamsize>(chunkB.size()));
        if (a.gcount() != b.gcount() || chunkA.compare(0, static_cast<size_t>(a.gcount()), chunkB,
                                                       0, static_cast<size_t>(b.gcount())) != 0)
            return false;
    }
    return a.eof() && b.eof();
}

// A file in the folder that is a copy of `picture` already: a regular file of the same bytes.
bool IsCopyOf(const fs::path& file, const fs::path& picture) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(file, error)) && SameBytes(file, picture);
}

// Pictures copied into the book's folder, removed again when the book can't be written.
struct CopiesMade {
    std::vector<fs::path> files;
    void Undo() {
        std::error_code ignored;
        for (const fs::path& file : files)
            fs::remove(file, ignored);
        files.clear();
    }
};

class PageNamer {
public:
    PageNamer(const BookRequest& request, fs::path folder, BookResult& result)
        : m_request(request), m_folder(std::move(folder)), m_result(result) {}

    // The name the book gives the picture, copying it in when asked; empty when it is refused.
    // After a refusal the pictures that follow are only checked, so that every refused one is
    // named while nothing more is copied.
    std::string NameOf(const std::string& given) {
        const fs::path picture = RealLocation(given);
        if (HasLineBreak(given))
            return Refused(given, "its name holds a line break");
        if (const std::string why = platform::WhyNotRegularFile(picture.c_str()); !why.empty())
            return Refused(given, why);
        const std::string name = NameInFolder(picture, m_folder);
        const std::string notShown = WhyNotShown(picture, name);
        if (notShown.empty())
            return Taken(name);
        if (!m_request.copy)
            return Refused(given, notShown + "; with --copy it is copied into the book's folder "
                                             "under a name the reader can use");
        return CopyIn(given, picture);
    }

    void UndoCopies() { m_copies.Undo(); }

private:
    std::string Refused(const std::string& given, const std::string& why) {
        m_result.refused.push_back({given, why});
        return {};
    }

    std::string Taken(const std::string& name) {
        m_taken.insert(name);
        return name;
    }

    std::string CopyIn(const std::string& given, const fs::path& picture) {
        // A picture given twice is copied once.
        if (auto copied = m_copiedAs.find(picture); copied != m_copiedAs.end())
            return copied->second;
        const ReadablePicture readable = ReadPicture(picture.string());
        const int type = readable.type;
        if (type == IMAGETYPE_NONE)
            return Refused(given, readable.tooLarge
                                      ? "it is larger than the reader shows"
                                      : "it is not a readable BMP, GIF, JPEG or PNG picture");
        if (!m_result.refused.empty())
            return given; // checked; copied only if the book is written
        // A copy of the same bytes, left by an earlier run, is used again.
        bool reused = false;
        const std::string name =
            CopyName(picture.stem().string(), type, [&](const std::string& candidate) {
                const fs::path file = m_folder / candidate;
                if (Exists(file))
                    return reused = IsCopyOf(file, picture);
                return !m_taken.count(candidate);
            });
        const fs::path file = m_folder / name;
        std::error_code error;
        if (!reused && !fs::copy_file(picture, file, fs::copy_options::none, error)) {
            // A copy cut short (a full disk) goes too; the name was free before.
            std::error_code ignored;
            if (error != std::errc::file_exists)
                fs::remove(file, ignored);
            return Refused(given, "cannot copy it to " + name + ": " + error.message());
        }
        if (!reused)
            m_copies.files.push_back(file);
        m_result.copies.push_back({given, file.string(), reused});
        m_copiedAs[picture] = name;
        return Taken(name);
    }

    const BookRequest& m_request;
    fs::path m_folder;
    BookResult& m_result;
    std::set<std::string> m_taken;
    std::map<fs::path, std::string> m_copiedAs;
    CopiesMade m_copies;
};

// What the book file says: the request's header and captions, the pictures as named in the
// book's folder.
BookContents ContentsOf(const BookRequest& request, const std::vector<std::string>& names) {
    BookContents book{request.title, request.author, request.date, {}};
    for (size_t i = 0; i < names.size(); ++i)
        book.pages.push_back({names[i], request.pages[i].caption});
    return book;
}

// What of the book's header would end its line; empty when nothing does.
std::string HeaderWithLineBreak(const BookRequest& request) {
    if (HasLineBreak(request.title))
        return "the title";
    if (HasLineBreak(request.author))
        return "the author";
    if (HasLineBreak(request.date))
        return "the date";
    return {};
}

std::string CaptionWithLineBreak(const BookRequest& request) {
    for (size_t i = 0; i < request.pages.size(); ++i)
        if (HasLineBreak(request.pages[i].caption))
            return "the caption of page " + std::to_string(i + 1);
    return {};
}

// The caption's words, as the book stores them parted by ':'.
std::vector<std::string> CaptionWords(const std::string& caption) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t end; (end = caption.find(':', start)) != std::string::npos; start = end + 1)
        words.push_back(caption.substr(start, end - start));
    words.push_back(caption.substr(start));
    return words;
}

std::string LineBreakProblem(const std::string& field) {
    return field + " holds a line break, which would end its line of the book";
}

// Each page of `out` without a narration of its own takes the narration that a page of `from`
// has of its words (`words`, by page).
std::vector<std::pair<int, int>>
TakeNarrationAlong(const fs::path& from, const fs::path& out,
                   const std::vector<std::vector<std::string>>& words) {
    std::vector<std::pair<int, int>> copied;
    const std::vector<int> narrated = narration::NarratedPages(from);
    for (size_t j = 0; j < words.size() && !narrated.empty(); ++j) {
        const int to = static_cast<int>(j + 1);
        if (words[j].empty() ||
            narration::LoadPage(out, to, words[j]).state == narration::PageState::Narrated)
            continue;
        for (const int page : narrated)
            if (narration::LoadPage(from, page, words[j]).state == narration::PageState::Narrated &&
                narration::CopyPages(from, out, {{page, to, words[j]}}).empty()) {
                copied.emplace_back(page, to);
                break;
            }
    }
    return copied;
}

} // namespace

BookResult WriteBook(const BookRequest& request) {
    BookResult result;
    if (const std::string field = HeaderWithLineBreak(request); !field.empty()) {
        result.problem = LineBreakProblem(field);
        return result;
    }
    const fs::path out = RealLocation(request.out);
    result.book = out.string();
    if (!request.replace && Exists(out)) {
        result.problem = AlreadyExistsText(out);
        result.exists = true;
        return result;
    }
    std::error_code error;
    if (!fs::is_directory(out.parent_path(), error)) {
        result.problem = "no folder for " + request.out;
        return result;
    }

    PageNamer namer(request, out.parent_path(), result);
    std::vector<std::string> names;
    for (const PageSource& page : request.pages)
        names.push_back(namer.NameOf(page.picture));
    // A picture whose name holds a line break gives a caption that does: the picture's
    // refusal says more.
    const std::string caption = CaptionWithLineBreak(request);
    if (!result.refused.empty() || !caption.empty()) {
        namer.UndoCopies();
        result.copies.clear();
        if (result.refused.empty())
            result.problem = LineBreakProblem(caption);
        return result;
    }
    const platform::Outcome written =
        WriteBookFile(out, request.out, BookText(ContentsOf(request, names)), request.replace);
    if (!written.ok()) {
        result.problem = written.reason();
        namer.UndoCopies();
        result.copies.clear();
        return result;
    }
    result.written = true;
    result.pages = names.size();
    std::vector<std::vector<std::string>> words;
    for (const PageSource& page : request.pages)
        words.push_back(narration::NarratedWords(CaptionWords(page.caption)));
    if (!narration::NarratedPages(out).empty())
        result.narrationMoved = narration::FollowCaptions(out, words);
    std::error_code same;
    if (!request.narrationFrom.empty() && !fs::equivalent(request.narrationFrom, out, same))
        result.narrationCopied = TakeNarrationAlong(request.narrationFrom, out, words);
    return result;
}

std::string RefusalText(const Refusal& refusal) {
    return "picture " + refusal.picture + " refused: " + refusal.why;
}

ReadablePicture ReadPicture(const std::string& file) {
    ReadablePicture picture;
    const int named = ImageTypeFromName(CString(fs::path(file).extension().string()));
    for (int type : {named, IMAGETYPE_BMP, IMAGETYPE_JPEG, IMAGETYPE_GIF, IMAGETYPE_PNG}) {
        if (type == IMAGETYPE_NONE)
            continue;
        const imagekit::PictureFacts facts = imagekit::PeekPicture(CString(file), type);
        if (facts.problem == imagekit::PictureProblem::None)
            return {type, facts.width, facts.height, picture.tooLarge};
        picture.tooLarge = picture.tooLarge || facts.problem == imagekit::PictureProblem::TooLarge;
    }
    return picture;
}

} // namespace bookwriter
