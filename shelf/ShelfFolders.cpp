/*
 * Decides which folders feed the shelf and walks them for book files. ShelfFolders gathers the
 * home folder, the stored folders and perhaps the samples, and ForEachBookFile hands their books
 * one by one to a callback that can end the walk. FindBookFiles collects them all, while
 * OpensAtStart stops at the first. Paths pass through StoredFormOf, so they can be compared as
 * text.
 */
#include "shelf/ShelfFolders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "platform/ToolRuntime.h"
#include "res/SettingsEntries.h"

namespace fs = std::filesystem;

namespace shelf {
namespace {

// One place for the endings, so a new kind of book joins the shelf here.
constexpr std::string_view kBookExtensions[] = {".ubk", ".epub"};

constexpr const char* kHomeBooks = "Books";

fs::path HomeBooksFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) / kHomeBooks : fs::path();
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// The entries of a folder, or none when it cannot be read; never throws.
std::vector<fs::directory_entry> EntriesOf(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // A failed step ends the loop, and the entries read before it are kept.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(*it);
    return entries;
}

} // namespace

std::span<const std::string_view> BookExtensions() {
    return kBookExtensions;
}

bool HasBookExtension(const fs::path& file) {
    std::string ending = file.extension().string();
    // Endings match in either case, so "A.EPUB" counts. The unsigned char matters: std::tolower is
    // undefined for negative values, which bytes beyond ASCII can be.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(kBookExtensions), std::end(kBookExtensions), ending) !=
           std::end(kBookExtensions);
}

CString StoredFormOf(const fs::path& folder) {
    std::error_code error;
    const fs::path full = fs::absolute(folder, error);
    // "/a/./b/../c/" becomes "/a/c/" here and "/a/c" below. This works on the text alone and
    // follows no links; the root, having no relative part, stays "/".
    fs::path normal = (error ? folder : full).lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    if (normal.has_relative_path() && normal.filename().empty())
        normal = normal.parent_path();
    return CString(normal.string());
}

std::vector<CString> StoredFolders(const CSettings& settings, bool* stored) {
    std::vector<CString> folders;
    const BOOL found =
        settings.GetProfileList(settings::kShelf.section, settings::kShelf.name, folders);
    // Tells a stored but empty list from no list at all, which the folders alone cannot show.
    if (stored)
        *stored = found != FALSE;
    return folders;
}

fs::path SampleBooksFolder() {
    const fs::path installed(
        platform::PathBesideThisProgram(TOVALEEN_SAMPLE_BOOKS_FROM_PROGRAM).str());
    if (IsFolder(installed))
        return installed;
#ifdef TOVALEEN_SAMPLE_BOOKS_SOURCE
    // Run from the build tree: the samples of the sources.
    if (IsFolder(TOVALEEN_SAMPLE_BOOKS_SOURCE))
        return TOVALEEN_SAMPLE_BOOKS_SOURCE;
#endif
    return {};
}

std::vector<Folder> ShelfFolders(const CSettings& settings) {
    std::vector<Folder> folders;
    if (const fs::path home = HomeBooksFolder(); IsFolder(home))
        folders.push_back({home, true});
    bool stored = false;
    for (const CString& folder : StoredFolders(settings, &stored))
        folders.push_back({fs::path(folder.str()), true});
    // The samples stand in only until a list is stored, even an empty one. They are not the
    // reader's own, which OpensAtStart relies on.
    if (!stored)
        if (const fs::path samples = SampleBooksFolder(); !samples.empty())
            folders.push_back({samples, false});
    return folders;
}

void ForEachBookFile(const std::vector<Folder>& folders,
                     const std::function<bool(const BookFile&)>& found) {
    // Folders can overlap: with both Books and Books/x on the list, a file in x is met twice but
    // reported once, with the `own` of the folder that came first.
    std::set<std::string> seen;
    // A name is looked at before the file: a folder of many files costs no more than its list.
    auto offer = [&](const fs::directory_entry& entry, bool own) {
        if (!HasBookExtension(entry.path()))
            return true;
        const std::string path = StoredFormOf(entry.path()).str();
        std::error_code error;
        // True means go on, not that a book was found. A folder named like a book is passed over
        // here and not entered.
        if (entry.is_directory(error) || !seen.insert(path).second)
            return true;
        return found(BookFile{fs::path(path), own});
    };
    for (const Folder& folder : folders) {
        for (const fs::directory_entry& entry : EntriesOf(folder.path)) {
            std::error_code error;
            // Goes one folder deep: Books/a/x.epub is found, Books/a/b/x.epub is not.
            if (!HasBookExtension(entry.path()) && entry.is_directory(error)) {
                for (const fs::directory_entry& inner : EntriesOf(entry.path()))
                    if (!offer(inner, folder.own))
                        return;
            } else if (!offer(entry, folder.own)) {
                return;
            }
        }
    }
}

std::vector<BookFile> FindBookFiles(const std::vector<Folder>& folders) {
    std::vector<BookFile> books;
    ForEachBookFile(folders, [&](const BookFile& book) {
        books.push_back(book);
        return true;
    });
    return books;
}

bool OpensAtStart(const CSettings& settings) {
    const settings::FlagEntry& entry = settings::kBookshelfAtStart;
    const int stored = settings.GetProfileInt(entry.section, entry.name, entry.absent);
    // A stored choice decides. Without one, the shelf opens only if the reader's own folders hold
    // a book.
    if (!settings::IsUnset(entry, stored))
        return settings::ValidFlag(entry, stored);
    std::vector<Folder> own = ShelfFolders(settings);
    std::erase_if(own, [](const Folder& folder) { return !folder.own; });
    bool any = false;
    ForEachBookFile(own, [&](const BookFile&) {
        any = true;
        // One book is enough, so the walk ends here.
        return false;
    });
    return any;
}

} // namespace shelf
