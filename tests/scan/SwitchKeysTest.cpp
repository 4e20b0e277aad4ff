// The switches' keys by name, and the stored switch settings as the reader takes them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/Messages.h"
#include "res/SettingsEntries.h"
#include "scan/SwitchKeys.h"

namespace {

using namespace scan;

// Each row is checked both ways: the name is looked up to get a key, then that key is turned back
// into a name. Case and aliases are lost on the way, so "Enter" gives VK_RETURN, which reads back
// as "Return". A refused name gives key 0, and key 0 has an empty name.
TEST(SwitchKeys, NamesReadInAnyCaseAndOnlyForKeysASwitchMaySend) {
    struct Case {
        const char* name;
        UINT key;
        const char* shown; // KeyName of the key
    };
    const Case cases[] = {
        {"Space", VK_SPACE, "Space"},
        {"space", VK_SPACE, "Space"},
        {"RETURN", VK_RETURN, "Return"},
        {"Enter", VK_RETURN, "Return"},
        {"a", 'A', "A"},
        {"Z", 'Z', "Z"},
        {"7", '7', "7"},
        {"F1", VK_F1, "F1"},
        {"f9", VK_F1 + 8, "F9"},
        {"F12", VK_F12, "F12"},
        {"PageDown", VK_NEXT, "PageDown"},
        {"left", VK_LEFT, "Left"},
        {"F10", 0, ""},
        {"F11", 0, ""},
        {"Escape", 0, ""},
        {"F0", 0, ""},
        {"", 0, ""},
        {"Spacebar", 0, ""},
        {"é", 0, ""},
        {"-", 0, ""},
        {"Tab", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
        EXPECT_EQ(KeyName(c.key), c.shown) << c.name;
    }
}

// The order of the names decides which key is switch 1 and which is switch 2. Keys are compared,
// not spellings: "Return Enter" is refused because both names mean VK_RETURN.
TEST(SwitchKeys, TwoDifferentKeysPartedByBlanks) {
    struct Case {
        const char* text;
        bool valid;
        UINT first;
        UINT second;
    };
    const Case cases[] = {
        {"space return", true, VK_SPACE, VK_RETURN},
        {"  1\t2 ", true, '1', '2'},
        {"return space", true, VK_RETURN, VK_SPACE},
        {"Space", false, 0, 0},
        {"Space Space", false, 0, 0},
        {"Return Enter", false, 0, 0},
        {"Space Return Tab", false, 0, 0},
        {"Space Return A", false, 0, 0},
        {"Space,Return", false, 0, 0},
        {"", false, 0, 0},
        {"Space Escape", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto keys = ParseSwitchKeys(c.text);
        ASSERT_EQ(keys.has_value(), c.valid) << c.text;
        // A refused text has no pair to look into, so its row ends here.
        if (!keys)
            continue;
        EXPECT_EQ(keys->first, c.first) << c.text;
        EXPECT_EQ(keys->second, c.second) << c.text;
        // Written out as text and parsed again, the pair must keep its order: from "return space"
        // the second key is still VK_SPACE.
        EXPECT_EQ(ParseSwitchKeys(SwitchKeysText(*keys))->second, c.second) << c.text;
        EXPECT_EQ(SwitchOf(*keys, c.first), 1);
        EXPECT_EQ(SwitchOf(*keys, c.second), 2);
        // No valid row may use Q, since it stands here for a key that is neither switch.
        EXPECT_EQ(SwitchOf(*keys, 'Q'), 0);
        // 0 is what a refused name gives, so it must not match a switch.
        EXPECT_EQ(SwitchOf(*keys, 0), 0);
    }
}

TEST(SwitchKeys, StoredSettingsOutsideTheirValuesReadAsTheDefaults) {
    const SwitchSettings usual = ReadSwitchSettings(2, 1000, "1 2", 0);
    EXPECT_EQ(usual.switches, Switches::Two);
    EXPECT_EQ(usual.scanTime, 1000);
    EXPECT_EQ(usual.ignoreRepeats, 0);
    EXPECT_EQ(SwitchKeysText(usual.keys), "1 2");

    // All four values are bad at once, and each falls back to its own default: 3 switches, a scan
    // time of 499, one key instead of two, and a negative time.
    const SwitchSettings damaged = ReadSwitchSettings(3, 499, "Space", -1);
    EXPECT_EQ(damaged.switches, Switches::Off);
    EXPECT_EQ(damaged.scanTime, settings::kScanTime.byDefault);
    EXPECT_EQ(damaged.ignoreRepeats, settings::kSwitchIgnoreRepeats.byDefault);
    EXPECT_EQ(SwitchKeysText(damaged.keys), settings::kSwitchKeys.byDefault);

    // 10000 is still kept, while 10001 below gives the default.
    EXPECT_EQ(ReadSwitchSettings(1, 10000, "", 5000).scanTime, 10000);
    EXPECT_EQ(ReadSwitchSettings(1, 10001, "", INT_MAX).scanTime, settings::kScanTime.byDefault);
    EXPECT_EQ(ReadSwitchSettings(-1, 500, "", 0).switches, Switches::Off);
}

} // namespace
