#pragma once
// The one failure of the commands that change the reader's settings.

#include <cstdio>

#include "platform/Settings.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"

namespace tool {

// Says on standard error where the settings could not be written; returns kFailure.
inline int CannotWriteSettings(const char* command, const CSettings& settings) {
    std::fprintf(stderr, "tovaleen-tool %s: cannot write the settings in %s\n", command,
                 Shown(settings.GetLocation().str()).c_str());
    return kFailure;
}

} // namespace tool
