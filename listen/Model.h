#pragma once
// Where a language's listening model lies: an acoustic model and its pronouncing dictionary.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace listen {

struct ModelFiles {
    std::filesystem::path acoustic;   // the folder holding the acoustic model (its mdef)
    std::filesystem::path dictionary; // word, then its phones, a line each
};

// The system's models, a folder a language (Debian's pocketsphinx-en-us puts en-us there).
inline constexpr const char* kSystemModels = "/usr/share/pocketsphinx/model";

// Where models are looked for: the folder the user's setting names (section Settings, entry
// Listening Models), then the system's.
std::vector<std::filesystem::path> ModelFolders();

// The model for `language` ("en", "en-us", "hi") in the first of `folders` that has one. A
// language's folder is named after it, or after it and a region ("en-us" serves "en"). It
// holds the acoustic model itself or in a sub-folder, and the dictionary (a .dict or .dic
// file).
std::optional<ModelFiles> FindModel(std::string_view language,
                                    const std::vector<std::filesystem::path>& folders);

} // namespace listen
