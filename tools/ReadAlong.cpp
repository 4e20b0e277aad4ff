// tovaleen-tool read-along: shows or sets whether the reader reads each page along with the
// child, and after how many seconds past the last word it turns the page by itself.

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/SettingsFailure.h"

namespace tool {
namespace {

constexpr const char* kUsage = "read-along [on | off] [--turn SECONDS]";
constexpr const char* kTurn = "--turn";
using settings::kReadAlong;
using settings::kTurnPagesAfter;

struct ReadAlongChoice {
    int on = -1;   // 1 or 0; -1 leaves it
    int turn = -1; // seconds; -1 leaves it
};

// Whole seconds from 0 to the reader's limit, in decimal digits only.
bool ParseSeconds(const std::string& text, int& seconds) {
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, seconds);
    return error == std::errc() && end == last && settings::IsValid(kTurnPagesAfter, seconds);
}

bool ParseArguments(const Arguments& arguments, ReadAlongChoice& choice) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if ((argument == "on" || argument == "off") && choice.on < 0)
            choice.on = argument == "on" ? 1 : 0;
        else if (argument == kTurn && i + 1 < arguments.size() && choice.turn < 0 &&
                 ParseSeconds(arguments[i + 1], choice.turn))
            ++i;
        else
            return false;
    }
    return true;
}

void ShowState(const CSettings& settings) {
    const bool on = settings::ValidFlag(
        kReadAlong, settings.GetProfileInt(kReadAlong.section, kReadAlong.name, kReadAlong.absent));
    const int turn = settings::ValidInt(
        kTurnPagesAfter, settings.GetProfileInt(kTurnPagesAfter.section, kTurnPagesAfter.name,
                                                kTurnPagesAfter.byDefault));
    std::printf("%s: %s\n%s: %d\n", kReadAlong.name, on ? "on" : "off", kTurnPagesAfter.name, turn);
}

int RunReadAlong(const Arguments& arguments) {
    ReadAlongChoice choice;
    if (!ParseArguments(arguments, choice))
        return UsageError(kUsage);
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    if (arguments.empty()) {
        ShowState(settings);
        return kSuccess;
    }
    const bool stored = WriteChosen(settings, kReadAlong, choice.on) &&
                        WriteChosen(settings, kTurnPagesAfter, choice.turn);
    return stored ? kSuccess : CannotWriteSettings("read-along", settings);
}

const Registration registration("read-along", kUsage, RunReadAlong, Drawing::DrawsNothing);

} // namespace
} // namespace tool
