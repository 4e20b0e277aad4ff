#include "epub/Imported.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "epub/Import.h"
#include "narration/Narration.h"

namespace epub {
namespace {

namespace fs = std::filesystem;

// Beside an imported book: the EPUB's size and modification time when it was imported, then
// the files the import made, one a line: those of the book's folder, and the recordings of its
// narration as "kite.narration/page-1-1.flac".
constexpr const char* kStampName = ".tovaleen-import";
constexpr const char* kImportedFolder = "tovaleen/imported";

std::string StampOf(const fs::path& epub) {
    struct stat facts {};
    if (::stat(epub.c_str(), &facts) != 0)
        return {};
    return std::to_string(facts.st_size) + " " + std::to_string(facts.st_mtim.tv_sec) + "." +
           std::to_string(facts.st_mtim.tv_nsec);
}

struct Stamp {
    bool found = false;
    std::string epub;
    std::vector<std::string> files;
};

// "kite.narration/page-1-1.flac": a file of a narration folder.
bool IsNarrationFile(const std::string& line) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos)
        return false;
    const std::string folder = line.substr(0, slash), name = line.substr(slash + 1);
    return narration::IsFolderName(folder) && narration::IsFolderName(name) &&
           fs::path(folder).extension() == narration::FolderOf("x.ubk").extension();
}

// Takes away the page's narration that the import wrote as `recording`, unless the page has
// been narrated again since.
void RemoveNarration(const fs::path& folder, const std::string& recording) {
    const size_t slash = recording.find('/');
    const fs::path book = folder / (fs::path(recording.substr(0, slash)).stem().string() + ".ubk");
    const std::string name = recording.substr(slash + 1);
    int page = 0;
    if (std::sscanf(name.c_str(), "page-%d-", &page) != 1)
        return;
    std::ifstream in(narration::FolderOf(book) / narration::TimesName(page));
    std::string times((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const platform::Result<narration::PageNarration> stored = narration::ParseTimes(times);
    std::error_code ignored;
    if (stored.ok() && stored.value().audio == name)
        (void)narration::ClearPage(book, page);
    else if (!in)
        fs::remove(folder / recording, ignored);
}

Stamp ReadStamp(const fs::path& folder) {
    Stamp stamp;
    std::ifstream in(folder / kStampName);
    if (!in || !std::getline(in, stamp.epub))
        return stamp;
    stamp.found = true;
    for (std::string line; std::getline(in, line);)
        if ((!line.empty() && line.find('/') == std::string::npos && line != "." && line != "..") ||
            IsNarrationFile(line))
            stamp.files.push_back(line);
    return stamp;
}

bool WriteStamp(const fs::path& folder, const std::string& epubStamp,
                const std::vector<std::string>& files) {
    std::ofstream out(folder / kStampName, std::ios::trunc);
    out << epubStamp << "\n";
    for (const std::string& file : files)
        out << file << "\n";
    return static_cast<bool>(out.flush());
}

void RemoveImport(const fs::path& folder, const Stamp& stamp) {
    std::error_code ignored;
    for (const std::string& file : stamp.files)
        if (IsNarrationFile(file))
            RemoveNarration(folder, file);
        else
            fs::remove(folder / file, ignored);
    fs::remove(folder / kStampName, ignored);
}

// FNV-1a: the same path gives the same folder on every run.
std::string PathHash(const std::string& path) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char ch : path) {
        hash ^= ch;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

fs::path DataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/')
        return data;
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) / ".local/share" : fs::path();
}

bool CanWriteIn(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

enum class Attempt { Done, Failed, Elsewhere };

// Imports into `book`'s folder unless the import there is current.
Attempt ImportInto(const fs::path& epub, const fs::path& book, const std::string& epubStamp,
                   const PageRoom& room, std::string& problem) {
    const fs::path folder = book.parent_path();
    std::error_code error;
    const Stamp stamp = ReadStamp(folder);
    if (stamp.found && stamp.epub == epubStamp && fs::is_regular_file(book, error))
        return Attempt::Done;
    if (!stamp.found && fs::exists(fs::symlink_status(book, error)))
        return Attempt::Elsewhere; // a book of someone else's
    // A link in a shared folder could point anywhere: the import goes only into a real folder.
    if (fs::is_symlink(fs::symlink_status(folder, error)) ||
        (fs::exists(folder, error) && !CanWriteIn(folder)))
        return Attempt::Elsewhere;
    if (stamp.found)
        RemoveImport(folder, stamp);
    const ImportOutcome outcome = ImportEpub(epub, book, false, room);
    if (outcome.failure == ImportFailure::NotEpub) {
        problem = outcome.problem;
        return Attempt::Failed;
    }
    if (outcome.failure != ImportFailure::None)
        return Attempt::Elsewhere;
    if (!WriteStamp(folder, epubStamp, ImportedFiles(outcome))) {
        problem = "cannot write in " + folder.string();
        return Attempt::Elsewhere;
    }
    return Attempt::Done;
}

} // namespace

void RemoveImportNarration(const fs::path& book) {
    const fs::path folder = book.parent_path().empty() ? fs::path(".") : book.parent_path();
    const Stamp stamp = ReadStamp(folder);
    for (const std::string& file : stamp.files)
        if (IsNarrationFile(file))
            RemoveNarration(folder, file);
}

std::vector<std::string> ImportedFiles(const ImportOutcome& outcome) {
    std::vector<std::string> files = outcome.written;
    files.insert(files.end(), outcome.narration.begin(), outcome.narration.end());
    return files;
}

platform::Outcome RecordImport(const fs::path& epub, const fs::path& book,
                               const std::vector<std::string>& written) {
    const std::string epubStamp = StampOf(epub);
    const fs::path folder = book.parent_path().empty() ? fs::path(".") : book.parent_path();
    if (epubStamp.empty())
        return platform::Failure{"cannot read " + epub.string()};
    if (!WriteStamp(folder, epubStamp, written))
        return platform::Failure{"cannot write in " + folder.string()};
    return {};
}

bool IsEpubName(const std::string& path) {
    constexpr std::string_view kExtension = ".epub";
    if (path.size() < kExtension.size())
        return false;
    for (size_t i = 0; i < kExtension.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - kExtension.size() + i])) !=
            kExtension[i])
            return false;
    return true;
}

bool IsImportBeside(const fs::path& book, const fs::path& epub) {
    std::error_code error;
    return book == DefaultBookFor(epub) &&
           fs::is_regular_file(book.parent_path() / kStampName, error) &&
           ReadStamp(book.parent_path()).found;
}

platform::Result<fs::path> ImportedBook(const fs::path& epub, const PageRoom& room) {
    const std::string epubStamp = StampOf(epub);
    if (epubStamp.empty())
        return platform::Failure{"cannot read " + epub.string()};
    const fs::path stem = epub.stem();
    std::vector<fs::path> books;
    if (CanWriteIn(epub.parent_path()))
        books.push_back(DefaultBookFor(epub));
    if (const fs::path data = DataHome(); !data.empty())
        books.push_back(data / kImportedFolder / (stem.string() + "-" + PathHash(epub.string())) /
                        (stem.string() + ".ubk"));
    // Why the last place tried would not take the import, when it said.
    std::string problem;
    for (const fs::path& book : books) {
        switch (ImportInto(epub, book, epubStamp, room, problem)) {
        case Attempt::Done:
            return book;
        case Attempt::Failed:
            return platform::Failure{problem};
        case Attempt::Elsewhere:
            break;
        }
    }
    if (problem.empty())
        problem = "no folder to import it into can be written";
    return platform::Failure{problem};
}

} // namespace epub
