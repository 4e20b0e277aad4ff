#pragma once
// The reading view's settings as the application stores them, read through the settings
// table's rules; without an application (a test of a part alone) every entry reads as absent.

#include <filesystem>
#include <vector>

#include "listen/Model.h"
#include "platform/WinApp.h"
#include "res/SettingsEntries.h"

namespace storedsettings {

inline int ReadInt(const char* section, const char* entry, int absent) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(section, entry, absent) : absent;
}

inline bool ReadFlag(const settings::FlagEntry& flag) {
    return settings::ValidFlag(flag, ReadInt(flag.section, flag.name, flag.absent));
}

inline int ReadInt(const settings::IntEntry& entry) {
    return settings::ValidInt(entry, ReadInt(entry.section, entry.name, entry.byDefault));
}

// Turns a View menu setting over and keeps it for the next start.
inline void ToggleFlag(bool& on, const settings::FlagEntry& flag) {
    on = !on;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(flag.section, flag.name, on ? 1 : 0);
}

// Where listening models are looked for: the user's own folder first, then the system's.
inline std::vector<std::filesystem::path> ListeningModelFolders() {
    std::vector<std::filesystem::path> folders;
    if (CWinApp* app = AfxGetApp()) {
        const CString own = app->GetProfileString(settings::kListeningModels.section,
                                                  settings::kListeningModels.name, "");
        if (!own.IsEmpty())
            folders.emplace_back(own.str());
    }
    folders.emplace_back(listen::kSystemModels);
    return folders;
}

} // namespace storedsettings
