#pragma once
// The switches' settings as the reader takes them: how many switches, the scan's pace, the
// time within which a second press is a bounce, and the two keys a switch interface sends,
// named as people write them: Space and Return by default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace scan {

using Millis = std::int64_t;

enum class Switches { Off = 0, One = 1, Two = 2 };

// The key of switch 1 and of switch 2, as virtual-key codes.
struct SwitchKeys {
    UINT first = 0;
    UINT second = 0;
};

// The key a switch may send by its name, in any case: Space, Return (or Enter), Backspace,
// Delete, Insert, Home, End, PageUp, PageDown, Left, Up, Right, Down, A to Z, 0 to 9, F1 to F9
// and F12; 0 for any other name. Escape, F10 and F11 stay the reader's own.
UINT KeyFromName(std::string_view name);
// The key's name as KeyFromName reads it; empty for a key no switch sends.
std::string KeyName(UINT key);
// Two different key names parted by blanks; nothing for anything else.
std::optional<SwitchKeys> ParseSwitchKeys(std::string_view text);
// The keys as ParseSwitchKeys reads them back: their names parted by a blank.
std::string SwitchKeysText(const SwitchKeys& keys);
// 1 or 2 for the switch that sends `key`, 0 for neither.
int SwitchOf(const SwitchKeys& keys, UINT key);

struct SwitchSettings {
    Switches switches = Switches::Off;
    Millis scanTime = 0;
    Millis ignoreRepeats = 0;
    SwitchKeys keys;
};

// The stored values as the settings table reads them: one that is not a value its entry takes
// gives the entry's default.
SwitchSettings ReadSwitchSettings(int access, int scanTime, std::string_view keys,
                                  int ignoreRepeats);

} // namespace scan
