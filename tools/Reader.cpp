// tovaleen-tool reader: shows or sets the reader's name that the reader puts in its log, so
// that a machine can be set up for a child without editing the settings file.

#include <cstdio>
#include <string>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/SettingsFailure.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

constexpr const char* kUsage = "reader [NAME | --clear]";
using settings::kUserName;

int RunReader(const Arguments& arguments) {
    if (arguments.size() > 1)
        return UsageError(kUsage);
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    if (arguments.empty()) {
        std::printf(
            "%s\n",
            Shown(settings.GetProfileString(kUserName.section, kUserName.name).str()).c_str());
        return kSuccess;
    }
    const std::string& argument = arguments.front();
    const bool clear = argument == "--clear";
    if (!clear && argument.size() > 1 && argument[0] == '-')
        return UsageError(kUsage);
    // The log gives the name a line of its own: a line break would end it and begin another.
    if (argument.find_first_of("\r\n") != std::string::npos) {
        std::fprintf(stderr, "tovaleen-tool reader: the name holds a line break, which would end "
                             "its line of the reading log\n");
        return kFailure;
    }
    const char* name = clear ? nullptr : argument.c_str();
    return settings.WriteProfileString(kUserName.section, kUserName.name, name)
               ? kSuccess
               : CannotWriteSettings("reader", settings);
}

const Registration registration("reader", kUsage, RunReader, Drawing::DrawsNothing);

} // namespace
} // namespace tool
