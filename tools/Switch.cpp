// tovaleen-tool switch: shows or sets switch access, with which the reader is used through one
// or two switches, the scan's pace and the keys the switches send.

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "scan/SwitchKeys.h"
#include "tools/Command.h"
#include "tools/SettingsFailure.h"

namespace tool {
namespace {

// Gathers all choices from the arguments before it writes any, so a bad argument leaves the
// settings untouched. ParseArguments fills a SwitchChoice in which unset members keep a marker,
// and RunSwitch then writes only the members that were set. With no arguments, ShowState prints
// the four settings as scan::ReadSwitchSettings interprets them.
constexpr const char* kUsage =
    "switch [off | one | two] [--scan-time MS] [--keys KEY1 KEY2] [--ignore-repeats MS]";
// The position is the number stored: off is 0, one is 1, two is 2. ModeOf and ShowState both rely
// on this order.
constexpr const char* kModes[] = {"off", "one", "two"};
using settings::kScanTime;
using settings::kSwitchAccess;
using settings::kSwitchIgnoreRepeats;
using settings::kSwitchKeys;

// The markers do double duty: WriteChosen skips a number below 0, and ParseArguments takes an
// option only while its member is still unset.
struct SwitchChoice {
    int mode = -1;          // 0, 1 or 2; -1 leaves it
    int scanTime = -1;      // milliseconds; -1 leaves it
    int ignoreRepeats = -1; // milliseconds; -1 leaves it
    std::string keys;       // empty leaves them
};

// The whole text must be the number: 800ms stops at the m and is refused. `value` may already be
// changed when the range check fails, so a caller must drop the choice on false.
bool ParseMilliseconds(const std::string& text, const settings::IntEntry& entry, int& value) {
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    return error == std::errc() && end == last && settings::IsValid(entry, value);
}

int ModeOf(const std::string& argument) {
    // The bound must match the number of names in kModes.
    for (int mode = 0; mode < 3; ++mode)
        if (argument == kModes[mode])
            return mode;
    return -1;
}

// Options may come in any order, each at most once. A repeat fails its own test and falls through
// to the last branch, so "one two" is refused at the second word.
bool ParseArguments(const Arguments& arguments, SwitchChoice& choice) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (ModeOf(argument) >= 0 && choice.mode < 0) {
            choice.mode = ModeOf(argument);
        } else if (argument == "--scan-time" && hasValue && choice.scanTime < 0) {
            if (!ParseMilliseconds(arguments[++i], kScanTime, choice.scanTime))
                return false;
        } else if (argument == "--ignore-repeats" && hasValue && choice.ignoreRepeats < 0) {
            if (!ParseMilliseconds(arguments[++i], kSwitchIgnoreRepeats, choice.ignoreRepeats))
                return false;
        } else if (argument == "--keys" && i + 2 < arguments.size() && choice.keys.empty()) {
            // The two names are joined with a space for the parser.
            const auto keys = scan::ParseSwitchKeys(arguments[i + 1] + " " + arguments[i + 2]);
            // One name each: both keys given as one argument are not two keys.
            if (!keys || arguments[i + 1].find(' ') != std::string::npos ||
                arguments[i + 2].find(' ') != std::string::npos)
                return false;
            // Kept in the form SwitchKeysText gives, the same that ShowState prints. Empty means
            // no keys were chosen, so this text must not be empty.
            choice.keys = scan::SwitchKeysText(*keys);
            // Steps over both names; the loop then steps over the option itself. From --keys at 0
            // the next argument looked at is 3.
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// Gives the number as stored, or the entry's default when there is none; it is not checked here,
// and ReadSwitchSettings gets it as it is.
int Stored(const CSettings& settings, const settings::IntEntry& entry) {
    return settings.GetProfileInt(entry.section, entry.name, entry.byDefault);
}

void ShowState(const CSettings& settings) {
    const scan::SwitchSettings stored = scan::ReadSwitchSettings(
        Stored(settings, kSwitchAccess), Stored(settings, kScanTime),
        settings.GetProfileString(kSwitchKeys.section, kSwitchKeys.name, kSwitchKeys.byDefault)
            .str(),
        Stored(settings, kSwitchIgnoreRepeats));
    // The mode indexes kModes, so it must be 0, 1 or 2. The casts make the times match %lld
    // whatever their own integer type.
    std::printf("%s: %s\n%s: %lld\n%s: %s\n%s: %lld\n", kSwitchAccess.name,
                kModes[static_cast<int>(stored.switches)], kScanTime.name,
                static_cast<long long>(stored.scanTime), kSwitchKeys.name,
                scan::SwitchKeysText(stored.keys).c_str(), kSwitchIgnoreRepeats.name,
                static_cast<long long>(stored.ignoreRepeats));
}

int RunSwitch(const Arguments& arguments) {
    SwitchChoice choice;
    if (!ParseArguments(arguments, choice))
        return UsageError(kUsage);
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    if (arguments.empty()) {
        ShowState(settings);
        return kSuccess;
    }
    // The entries are written one by one, and the chain stops at the first the store refuses;
    // those before it have already been written. An option not given counts as success.
    const bool stored =
        WriteChosen(settings, kSwitchAccess, choice.mode) &&
        WriteChosen(settings, kScanTime, choice.scanTime) &&
        WriteChosen(settings, kSwitchIgnoreRepeats, choice.ignoreRepeats) &&
        (choice.keys.empty() ||
         settings.WriteProfileString(kSwitchKeys.section, kSwitchKeys.name, choice.keys.c_str()));
    return stored ? kSuccess : CannotWriteSettings("switch", settings);
}

const Registration registration("switch", kUsage, RunSwitch, Drawing::DrawsNothing);

} // namespace
} // namespace tool
