/*
 * Turns the stored switch settings into checked values, and key names into virtual-key codes and
 * back. ReadSwitchSettings passes the numbers through the settings table and the key text to
 * ParseSwitchKeys, which cuts it into words and looks each one up with KeyFromName. A code of 0
 * means no key throughout.
 */
#include "scan/SwitchKeys.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/Messages.h"
#include "res/SettingsEntries.h"

namespace scan {
namespace {

struct NamedKey {
    std::string_view name;
    UINT key;
};

// Return stands before Enter because KeyName takes the first entry with a matching code, so
// VK_RETURN is written as "Return".
constexpr std::array kNamedKeys{
    NamedKey{"Space", VK_SPACE},    NamedKey{"Return", VK_RETURN}, NamedKey{"Enter", VK_RETURN},
    NamedKey{"Backspace", VK_BACK}, NamedKey{"Delete", VK_DELETE}, NamedKey{"Insert", VK_INSERT},
    NamedKey{"Home", VK_HOME},      NamedKey{"End", VK_END},       NamedKey{"PageUp", VK_PRIOR},
    NamedKey{"PageDown", VK_NEXT},  NamedKey{"Left", VK_LEFT},     NamedKey{"Up", VK_UP},
    NamedKey{"Right", VK_RIGHT},    NamedKey{"Down", VK_DOWN},     NamedKey{"F12", VK_F12},
};

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has. The
// casts keep negative char values out of tolower.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Cuts the word off the front of the caller's `text`: "Space Return" gives "Space" and leaves "
// Return". The result is empty once no word is left.
std::string_view NextWord(std::string_view& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    size_t end = 0;
    while (end < text.size() && !blank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

} // namespace

UINT KeyFromName(std::string_view name) {
    for (const NamedKey& named : kNamedKeys)
        if (SameLetters(name, named.name))
            return named.key;
    // The virtual-key codes of letters and digits are their upper-case ASCII codes, so "a" gives
    // 65.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[0])));
    // F1 to F9; F10 opens the menus and F11 is full screen.
    if (name.size() == 2 && (name[0] == 'F' || name[0] == 'f') && name[1] >= '1' && name[1] <= '9')
        return VK_F1 + static_cast<UINT>(name[1] - '1');
    return 0;
}

std::string KeyName(UINT key) {
    for (const NamedKey& named : kNamedKeys)
        if (named.key == key)
            return std::string(named.name);
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= VK_F1 && key < VK_F1 + 9)
        return "F" + std::to_string(key - VK_F1 + 1);
    return {};
}

// Each NextWord call shortens `text`, so the two keys are read in separate statements to fix their
// order. Codes are compared, not names, so "Return Enter" is refused, as is a third word.
std::optional<SwitchKeys> ParseSwitchKeys(std::string_view text) {
    const UINT first = KeyFromName(NextWord(text));
    const UINT second = KeyFromName(NextWord(text));
    if (!first || !second || first == second || !NextWord(text).empty())
        return std::nullopt;
    return SwitchKeys{first, second};
}

std::string SwitchKeysText(const SwitchKeys& keys) {
    return KeyName(keys.first) + " " + KeyName(keys.second);
}

int SwitchOf(const SwitchKeys& keys, UINT key) {
    // Without this, key 0 would match a SwitchKeys whose keys are still unset.
    if (key == 0)
        return 0;
    return key == keys.first ? 1 : key == keys.second ? 2 : 0;
}

SwitchSettings ReadSwitchSettings(int access, int scanTime, std::string_view keys,
                                  int ignoreRepeats) {
    SwitchSettings read;
    // ValidInt keeps the number within 0 to 2, which are exactly the values of Switches.
    read.switches = static_cast<Switches>(settings::ValidInt(settings::kSwitchAccess, access));
    read.scanTime = settings::ValidInt(settings::kScanTime, scanTime);
    read.ignoreRepeats = settings::ValidInt(settings::kSwitchIgnoreRepeats, ignoreRepeats);
    // One bad name replaces both keys with the default pair. That default must itself parse, as
    // its result is dereferenced unchecked.
    read.keys = ParseSwitchKeys(keys).value_or(*ParseSwitchKeys(settings::kSwitchKeys.byDefault));
    return read;
}

} // namespace scan
