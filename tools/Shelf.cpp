// tovaleen-tool shelf: lists and changes the folders the reader's bookshelf shows, so that a
// classroom machine can be set up without opening the reader.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "shelf/ShelfFolders.h"
#include "tools/Command.h"
#include "tools/SettingsFailure.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

// Keeps the shelf as one stored list of folders, which Add and Remove read whole, change in memory
// and write back whole. Both turn the argument into its stored form first, because folders are
// compared in that form. RunShelf opens the settings and picks the action from the first word.
constexpr const char* kUsage = "shelf list | shelf add DIR | shelf remove DIR";

namespace fs = std::filesystem;

int List(const CSettings& settings) {
    for (const CString& folder : shelf::StoredFolders(settings))
        std::printf("%s\n", Shown(folder.str()).c_str());
    return kSuccess;
}

int Add(CSettings& settings, const std::string& argument) {
    std::error_code error;
    // With an error code given, a path that can't be examined counts as no folder instead of
    // throwing.
    if (!fs::is_directory(argument, error)) {
        std::fprintf(stderr, "tovaleen-tool shelf: %s is not a folder\n", Shown(argument).c_str());
        return kFailure;
    }
    const CString folder = shelf::StoredFormOf(argument);
    std::vector<CString> folders = shelf::StoredFolders(settings);
    // A folder already listed isn't added twice, but the list is still written and the command
    // succeeds. A new folder goes last.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
    return settings.WriteProfileList(settings::kShelf.section, settings::kShelf.name, folders)
               ? kSuccess
               : CannotWriteSettings("shelf", settings);
}

// Doesn't ask whether the folder exists, so one deleted from the disk can still be taken off the
// shelf.
int Remove(CSettings& settings, const std::string& argument) {
    const CString folder = shelf::StoredFormOf(argument);
    std::vector<CString> folders = shelf::StoredFolders(settings);
    // Erases every equal entry and returns how many there were; 0 means nothing changed, so
    // nothing is written.
    if (std::erase(folders, folder) == 0) {
        std::fprintf(stderr, "tovaleen-tool shelf: %s is not on the shelf\n",
                     Shown(argument).c_str());
        return kFailure;
    }
    return settings.WriteProfileList(settings::kShelf.section, settings::kShelf.name, folders)
               ? kSuccess
               : CannotWriteSettings("shelf", settings);
}

int RunShelf(const Arguments& arguments) {
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    if (arguments.size() == 1 && arguments[0] == "list")
        return List(settings);
    // An empty DIR is refused here, before it could be turned into a stored form.
    if (arguments.size() != 2 || arguments[1].empty())
        return UsageError(kUsage);
    if (arguments[0] == "add")
        return Add(settings, arguments[1]);
    if (arguments[0] == "remove")
        return Remove(settings, arguments[1]);
    return UsageError(kUsage);
}

const Registration registration("shelf", kUsage, RunShelf, Drawing::DrawsNothing);

} // namespace
} // namespace tool
