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
// The record's first line while the import is under way: no EPUB's stamp, so that an import
// cut short is done again, its files (the record's lines) removed first.
constexpr const char* kUnfinished = "unfinished";

// Compared only for equality, so the nanoseconds need no padding: 2048 bytes changed at 100 s and
// 5 ns give "2048 100.5". Empty when the EPUB cannot be looked up.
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
    // Flushing first brings a failed write to light while it can still be reported.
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
    // A relative path is ignored, as it would depend on the current directory.
    if (data && *data == '/')
        return data;
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) / ".local/share" : fs::path();
}

bool CanWriteIn(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Failed means the EPUB itself is no good, so no other folder would help; Elsewhere means the next
// folder may still do.
enum class Attempt { Done, Failed, Elsewhere };

// Imports into `book`'s folder unless the import there is current: the book first, then its
// pictures, there and then when they unpack to no more than `unpackAtOnce` bytes, else left
// in `rest`.
Attempt ImportInto(const fs::path& epub, const fs::path& book, const std::string& epubStamp,
                   const PageRoom& room, uint64_t unpackAtOnce,
                   std::unique_ptr<PicturesUnpacking>& rest, std::string& problem) {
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
    ImportOutcome outcome;
    std::unique_ptr<ImportUnderWay> import =
        ImportUnderWay::Begin(epub, book, false, room, outcome);
    if (!import) {
        if (outcome.failure != ImportFailure::NotEpub)
            return Attempt::Elsewhere;
        problem = outcome.problem;
        return Attempt::Failed;
    }
    // The record comes before the book, so that no book stands there without it.
    if (!WriteStamp(folder, kUnfinished, import->Files()) || !import->WriteBook().ok()) {
        RemoveImport(folder, ReadStamp(folder));
        problem = "cannot write in " + folder.string();
        return Attempt::Elsewhere;
    }
    // An SVG is drawn, and a WebP decoded, only beside the window's thread.
    if (import->PictureBytes() > unpackAtOnce || import->Converts()) {
        rest = std::make_unique<PicturesUnpacking>(std::move(import), epubStamp);
        return Attempt::Done;
    }
    while (import->UnpackNext(nullptr, false)) {
    }
    const ImportOutcome done =
        import->Failure().failure == ImportFailure::None ? import->Finish() : import->Failure();
    if (done.failure != ImportFailure::None ||
        !WriteStamp(folder, epubStamp, ImportedFiles(done))) {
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

platform::Result<ImportedFirst> ImportBookFirst(const fs::path& epub, const PageRoom& room,
                                                uint64_t unpackAtOnce) {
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
        std::unique_ptr<PicturesUnpacking> rest;
        switch (ImportInto(epub, book, epubStamp, room, unpackAtOnce, rest, problem)) {
        case Attempt::Done:
            return ImportedFirst{book, std::move(rest)};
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

PicturesUnpacking::PicturesUnpacking(std::unique_ptr<ImportUnderWay> import, std::string epubStamp)
    : m_import(std::move(import)), m_pictures(m_import->Pictures()),
      m_epubStamp(std::move(epubStamp)) {}

PicturesUnpacking::~PicturesUnpacking() {
    Stop();
    Wait();
}

void PicturesUnpacking::Start(Each each) {
    if (!m_worker.joinable())
        m_worker = std::thread([this, each = std::move(each)] { Work(each); });
}

void PicturesUnpacking::Wait() {
    if (m_worker.joinable())
        m_worker.join();
}

void PicturesUnpacking::Work(const Each& each) {
    while (const std::optional<ImportUnderWay::Unpacked> unpacked =
               m_import->UnpackNext(&m_stop, false))
        each(*unpacked);
    if (m_stop)
        return;
    if (m_import->Failure().failure != ImportFailure::None) {
        // The import is not done; the pages waiting for the rest go without.
        for (size_t picture = m_import->NextPicture(); picture < m_pictures.size(); ++picture)
            each({picture, {}});
        return;
    }
    const ImportOutcome done = m_import->Finish(&m_stop);
    if (done.failure != ImportFailure::None)
        return;
    const fs::path folder = m_import->BookFile().parent_path();
    if (m_stop) {
        // Cut short in its narration: the record stays unfinished, and names the recordings
        // made, so that the next import removes them with the rest.
        std::vector<std::string> files = m_import->Files();
        files.insert(files.end(), done.narration.begin(), done.narration.end());
        WriteStamp(folder, kUnfinished, files);
        return;
    }
    WriteStamp(folder, m_epubStamp, ImportedFiles(done));
}

} // namespace epub
