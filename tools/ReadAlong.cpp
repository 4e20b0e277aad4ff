// tovaleen-tool read-along: shows or sets whether the reader reads each page along with the
// child, and after how many seconds past the last word it turns the page by itself.

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/Settings.h"
#include "tools/Command.h"
#include "tools/SettingsFailure.h"
#include "view/ViewSpeech.h"

namespace tool {
namespace {

constexpr const char* kUsage = "read-along [on | off] [--turn SECONDS]";
constexpr const char* kTurn = "--turn";

struct ReadAlongChoice {
    int on = -1;   // 1 or 0; -1 leaves it
    int turn = -1; // seconds; -1 leaves it
};

// Whole seconds from 0 to the reader's limit, in decimal digits only.
bool ParseSeconds(const std::string& text, int& seconds) {
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, seconds);
    return error == std::errc() && end == last && seconds >= 0 &&
           seconds <= readaloud::kMaxTurnSeconds;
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
    const int on = settings.GetProfileInt(readaloud::kSection, readaloud::kReadAlongEntry, 0);
    const int turn = readaloud::TurnSecondsOf(
        settings.GetProfileInt(readaloud::kSection, readaloud::kTurnEntry, 0));
    std::printf("%s: %s\n%s: %d\n", readaloud::kReadAlongEntry, on ? "on" : "off",
                readaloud::kTurnEntry, turn);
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
    const bool stored =
        (choice.on < 0 ||
         settings.WriteProfileInt(readaloud::kSection, readaloud::kReadAlongEntry, choice.on)) &&
        (choice.turn < 0 ||
         settings.WriteProfileInt(readaloud::kSection, readaloud::kTurnEntry, choice.turn));
    return stored ? kSuccess : CannotWriteSettings("read-along", settings);
}

const Registration registration("read-along", kUsage, RunReadAlong, Drawing::DrawsNothing);

} // namespace
} // namespace tool
