// tovaleen-tool record: shows, turns on or turns off the reading record that the reader keeps
// beside its log, one row for every page shown and every move of the highlight.

#include <cstdio>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/SettingsFailure.h"

namespace tool {
namespace {

constexpr const char* kUsage = "record [on | off]";
using settings::kRecord;

int RunRecord(const Arguments& arguments) {
    if (arguments.size() > 1)
        return UsageError(kUsage);
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    if (arguments.empty()) {
        const bool on = settings::ValidFlag(
            kRecord, settings.GetProfileInt(kRecord.section, kRecord.name, kRecord.absent));
        std::printf("%s\n", on ? "on" : "off");
        return kSuccess;
    }
    const std::string& choice = arguments.front();
    if (choice != "on" && choice != "off")
        return UsageError(kUsage);
    return settings.WriteProfileInt(kRecord.section, kRecord.name, choice == "on" ? 1 : 0)
               ? kSuccess
               : CannotWriteSettings("record", settings);
}

const Registration registration("record", kUsage, RunRecord, Drawing::DrawsNothing);

} // namespace
} // namespace tool
