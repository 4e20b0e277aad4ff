/*
 * Finds the acoustic model and dictionary that serve a language by searching folders on disk. The
 * folders are tried in the order given, and ModelFolders puts the user's own first, so a model
 * there wins over the system's. Within a folder, each entry whose name serves the language is
 * tried in name order until one yields both parts. A path that can't be read counts as absent
 * rather than as an error.
 */
#include "listen/Model.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"

namespace listen {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The folder's entries sorted by name, so that the choice does not hang on the file system.
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    // A missing or unreadable folder sets `error` instead of throwing, so it gives an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<ModelFiles> ModelIn(const fs::path& folder) {
    ModelFiles model;
    for (const fs::path& entry : Entries(folder)) {
        const std::string extension = Lower(entry.extension().string());
        if (model.dictionary.empty() && (extension == ".dict" || extension == ".dic") &&
            IsFile(entry))
            model.dictionary = entry;
        if (model.acoustic.empty() && IsFolder(entry) && IsFile(entry / "mdef"))
            model.acoustic = entry;
    }
    // Checked after the loop so that the folder's own mdef wins over one found in a sub-folder.
    if (IsFile(folder / "mdef"))
        model.acoustic = folder;
    if (model.acoustic.empty() || model.dictionary.empty())
        return std::nullopt;
    return model;
}

// "en" serves "en", "en-us", "en_GB"; "en-us" serves only itself.
bool FolderServes(std::string_view folderName, std::string_view language) {
    const std::string name = Lower(folderName), wanted = Lower(language);
    if (name == wanted)
        return true;
    // The length test comes first, which keeps `name[wanted.size()]` in range. For "en", "en-us"
    // has '-' at index 2 and serves; "eng" has 'g' there and does not.
    return wanted.find_first_of("-_") == std::string::npos && name.size() > wanted.size() &&
           name.compare(0, wanted.size(), wanted) == 0 &&
           (name[wanted.size()] == '-' || name[wanted.size()] == '_');
}

} // namespace

std::vector<fs::path> ModelFolders() {
    std::vector<fs::path> folders;
    const CSettings store(kSettingsRegistryKey, kSettingsApplication);
    const CString own =
        store.GetProfileString(settings::kListeningModels.section, settings::kListeningModels.name);
    if (!own.IsEmpty())
        folders.emplace_back(own.str());
    folders.emplace_back(kSystemModels);
    return folders;
}

std::optional<ModelFiles> FindModel(std::string_view language,
                                    const std::vector<fs::path>& folders) {
    // An empty language would otherwise match folder names that begin with '-' or '_'.
    if (language.empty())
        return std::nullopt;
    for (const fs::path& folder : folders) {
        for (const fs::path& entry : Entries(folder)) {
            if (!FolderServes(entry.filename().string(), language) || !IsFolder(entry))
                continue;
            // A folder with a fitting name but only one of the two parts doesn't end the search.
            if (auto model = ModelIn(entry))
                return model;
        }
    }
    return std::nullopt;
}

} // namespace listen
