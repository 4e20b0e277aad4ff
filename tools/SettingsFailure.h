#pragma once
// The one failure of the commands that change the reader's settings.

#include <cstdio>

#include "platform/Settings.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"

namespace tool {

// A number a command's options chose, or below 0 when they left the entry alone: stores it, or
// does nothing. False when the store refused it.
template <class Entry> bool WriteChosen(CSettings& settings, const Entry& entry, int chosen) {
    return chosen < 0 || settings.WriteProfileInt(entry.section, entry.name, chosen);
}

// Says on standard error where the settings could not be written; returns kFailure.
inline int CannotWriteSettings(const char* command, const CSettings& settings) {
    std::fprintf(stderr, "tovaleen-tool %s: cannot write the settings in %s\n", command,
                 Shown(settings.GetLocation().str()).c_str());
    return kFailure;
}

} // namespace tool
