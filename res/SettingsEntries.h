#pragma once
// Every setting the reader and tovaleen-tool keep in the settings store: its section and entry,
// its value when absent and the values it takes. A stored value outside them reads as the
// entry's default, so that a hand-edited or damaged store never reaches the program. The store
// itself, its root and the framework's recent-file list are platform/Settings.h's.
//
// Plain data and small functions only: GUI-free libraries include this header too.

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <variant>

namespace settings {

// The sections.
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kDededuSection = "Software\\Dededu";

// An entry written as 1 or 0. Read back, a OneIsOn flag is on for 1 alone, the others for
// anything but 0. Unset is the value read when absent for a flag whose reader decides then.
enum class FlagRule { OneIsOn, NotZeroIsOn };
inline constexpr int kUnset = -1;
struct FlagEntry {
    const char* section;
    const char* name;
    int absent; // 0, 1 or kUnset
    FlagRule rule;
};

// A whole number from min to max; when `only` is not empty, one of its values.
struct IntEntry {
    const char* section;
    const char* name;
    int byDefault;
    int min;
    int max;
    std::span<const int> only = {};
};

// A decimal number from min to max, stored as text.
struct RealEntry {
    const char* section;
    const char* name;
    double byDefault;
    double min;
    double max;
};

// Any text, absent meaning `byDefault` (null: empty).
struct TextEntry {
    const char* section;
    const char* name;
    const char* byDefault = nullptr;
};

// A list of texts under one entry.
struct ListEntry {
    const char* section;
    const char* name;
};

// View, Fit Pictures: on while absent, so that a big picture shows whole from the start.
inline constexpr FlagEntry kFitPictures{kSettingsSection, "Fit Pictures", 1, FlagRule::NotZeroIsOn};
// View, Larger Text and Smaller Text: percent of the design's fonts.
inline constexpr int kTextSizes[] = {100, 125, 150, 200, 300};
inline constexpr IntEntry kTextSize{kSettingsSection, "Text Size", 100, 100, 300, kTextSizes};
// View, Full Screen.
inline constexpr FlagEntry kFullScreen{kSettingsSection, "Full Screen", 0, FlagRule::OneIsOn};
// View, Read Aloud, with the voice (empty: the engine's default) and rate (-1 slowest to 1).
inline constexpr FlagEntry kReadAloud{kSettingsSection, "Read Aloud", 0, FlagRule::NotZeroIsOn};
inline constexpr TextEntry kVoice{kSettingsSection, "Voice"};
inline constexpr RealEntry kRate{kSettingsSection, "Rate", 0.0, -1.0, 1.0};
// View, Read Along, and the seconds after the last word before the next page (0: never).
inline constexpr FlagEntry kReadAlong{kSettingsSection, "Read Along", 0, FlagRule::NotZeroIsOn};
inline constexpr IntEntry kTurnPagesAfter{kSettingsSection, "Turn Pages After", 0, 0, 3600};
// View, Listen: the highlight follows the reader's voice, heard through the microphone; the
// recordings of it are kept only when asked for.
inline constexpr FlagEntry kListen{kSettingsSection, "Listen", 0, FlagRule::OneIsOn};
inline constexpr FlagEntry kKeepRecordings{kSettingsSection, "Keep Recordings", 0,
                                           FlagRule::OneIsOn};
// The reading record, off until turned on.
inline constexpr FlagEntry kRecord{kSettingsSection, "Record", 0, FlagRule::OneIsOn};
// The bookshelf's folders, and whether it opens at start-up (unset: when a book of the user's
// own is on it).
inline constexpr ListEntry kShelf{kSettingsSection, "Shelf"};
inline constexpr FlagEntry kBookshelfAtStart{kSettingsSection, "Bookshelf at Start", kUnset,
                                             FlagRule::NotZeroIsOn};
// The User Feedback box when a book is closed; 0 logs the closing as when it is cancelled.
inline constexpr FlagEntry kAskForFeedback{kSettingsSection, "Ask for Feedback", 1,
                                           FlagRule::NotZeroIsOn};
// View, Lock for a Child: the reader starts locked.
inline constexpr FlagEntry kLockForAChild{kSettingsSection, "Lock for a Child", 0,
                                          FlagRule::OneIsOn};
// The folder of the user's own listening models, one sub-folder a language (empty: only the
// system's).
inline constexpr TextEntry kListeningModels{kSettingsSection, "Listening Models"};
// Switch access: 0 off, 1 one switch (the scan moves by itself every Scan Time), 2 two
// switches (one moves the scan, the other chooses); the two keys the switches send, by name;
// and how long after a press a second one is taken for the switch bouncing or a tremor.
inline constexpr IntEntry kSwitchAccess{kSettingsSection, "Switch Access", 0, 0, 2};
inline constexpr IntEntry kScanTime{kSettingsSection, "Scan Time", 1500, 500, 10000};
inline constexpr TextEntry kSwitchKeys{kSettingsSection, "Switch Keys", "Space Return"};
inline constexpr IntEntry kSwitchIgnoreRepeats{kSettingsSection, "Switch Ignore Repeats", 300, 0,
                                               5000};
// The reader's name in the reading log and record.
inline constexpr TextEntry kUserName{kDededuSection, "User Name"};

// Every entry, in the order tovaleen-tool settings lists them. Preferences holds them all but the
// listening models' folder, which tovaleen-tool score reads.
using AnyEntry = std::variant<const FlagEntry*, const IntEntry*, const RealEntry*, const TextEntry*,
                              const ListEntry*>;
inline constexpr AnyEntry kEntries[] = {
    &kUserName,
    &kReadAloud,
    &kReadAlong,
    &kVoice,
    &kRate,
    &kTurnPagesAfter,
    &kListen,
    &kKeepRecordings,
    &kFitPictures,
    &kTextSize,
    &kFullScreen,
    &kAskForFeedback,
    &kRecord,
    &kBookshelfAtStart,
    &kShelf,
    &kLockForAChild,
    &kListeningModels,
    &kSwitchAccess,
    &kScanTime,
};

inline const char* SectionOf(const AnyEntry& entry) {
    return std::visit([](const auto* e) { return e->section; }, entry);
}
inline const char* NameOf(const AnyEntry& entry) {
    return std::visit([](const auto* e) { return e->name; }, entry);
}

// Whether `value` is one the entry takes.
constexpr bool IsValid(const IntEntry& entry, int value) {
    return value >= entry.min && value <= entry.max &&
           (entry.only.empty() || std::ranges::find(entry.only, value) != entry.only.end());
}

// A stored number, or the default when it is not one the entry takes.
constexpr int ValidInt(const IntEntry& entry, int stored) {
    return IsValid(entry, stored) ? stored : entry.byDefault;
}

// A stored flag, read with entry.absent as the default, as on or off.
constexpr bool ValidFlag(const FlagEntry& entry, int stored) {
    return entry.rule == FlagRule::OneIsOn ? stored == 1 : stored != 0;
}

// Whether an unset flag was absent, left for its reader to decide.
constexpr bool IsUnset(const FlagEntry& entry, int stored) {
    return entry.absent == kUnset && stored == kUnset;
}

// Stored text read as the entry's number: decimal, whole, within range; nothing otherwise.
inline std::optional<double> ParseReal(const RealEntry& entry, std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() ||
        !(value >= entry.min && value <= entry.max))
        return std::nullopt;
    return value;
}

// Stored text as the entry's number, or the default when it is not one.
inline double ValidReal(const RealEntry& entry, std::string_view text) {
    return ParseReal(entry, text).value_or(entry.byDefault);
}

} // namespace settings
