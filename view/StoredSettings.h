#pragma once
// The reading view's settings as the application stores them, read through the settings
// table's rules; without an application (a test of a part alone) every entry reads as absent.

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

} // namespace storedsettings
