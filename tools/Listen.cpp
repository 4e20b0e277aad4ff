// tovaleen-tool listen: shows or sets whether the reader follows the child's own voice, and
// whether the recordings of it are kept.

#include <cstdio>
#include <string>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/SettingsFailure.h"

namespace tool {
namespace {

constexpr const char* kUsage = "listen [on | off] [--keep-recordings on | off]";
constexpr const char* kKeep = "--keep-recordings";
using settings::kKeepRecordings;
using settings::kListen;
using settings::kReadAlong;

struct ListenChoice {
    int on = -1;   // 1 or 0; -1 leaves it
    int keep = -1; // the same for keeping recordings
};

// "on" or "off" as 1 or 0; -1 for anything else.
int OnOff(const std::string& text) {
    return text == "on" ? 1 : text == "off" ? 0 : -1;
}

bool ParseArguments(const Arguments& arguments, ListenChoice& choice) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (OnOff(argument) >= 0 && choice.on < 0)
            choice.on = OnOff(argument);
        else if (argument == kKeep && i + 1 < arguments.size() && choice.keep < 0 &&
                 OnOff(arguments[i + 1]) >= 0)
            choice.keep = OnOff(arguments[++i]);
        else
            return false;
    }
    return true;
}

bool Flag(const CSettings& settings, const settings::FlagEntry& flag) {
    return settings::ValidFlag(flag, settings.GetProfileInt(flag.section, flag.name, flag.absent));
}

int RunListen(const Arguments& arguments) {
    ListenChoice choice;
    if (!ParseArguments(arguments, choice))
        return UsageError(kUsage);
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    if (arguments.empty()) {
        std::printf("%s: %s\n%s: %s\n", kListen.name, Flag(settings, kListen) ? "on" : "off",
                    kKeepRecordings.name, Flag(settings, kKeepRecordings) ? "on" : "off");
        return kSuccess;
    }
    // Listening and reading along exclude each other: the reader would hear its own voice.
    const bool stored = WriteChosen(settings, kListen, choice.on) &&
                        (choice.on != 1 || !Flag(settings, kReadAlong) ||
                         settings.WriteProfileInt(kReadAlong.section, kReadAlong.name, 0)) &&
                        WriteChosen(settings, kKeepRecordings, choice.keep);
    return stored ? kSuccess : CannotWriteSettings("listen", settings);
}

const Registration registration("listen", kUsage, RunListen, Drawing::DrawsNothing);

} // namespace
} // namespace tool
