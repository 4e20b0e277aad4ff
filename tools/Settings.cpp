// tovaleen-tool settings: shows every setting of the reader, or one, and stores one, checked
// against the settings table as Preferences checks it, so that what either writes the other reads.

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "res/SettingsRules.h"
#include "tools/Command.h"
#include "tools/SettingsFailure.h"

namespace tool {
namespace {

// Works on any setting through the shared table of entries, whose kinds are told apart by visiting
// a variant. RunSettings finds the entry by name, then either prints what ValuesOf gives, clears
// the entry, or hands the remaining arguments to Store. ValuesOf and Store each hold one case for
// every kind, and the two cases of a kind must agree on how it is kept: flags and whole numbers as
// integers, reals and texts as strings, lists as lists. A new kind needs a case in both, or
// std::visit does not compile.
constexpr const char* kUsage = "settings [NAME [VALUE... | --clear]]";
constexpr const char* kClear = "--clear";

using settings::AnyEntry;

// The value as the reader takes it, one text a line; an unset flag and an absent text are
// empty, and a list gives one line an item.
std::vector<std::string> ValuesOf(const CSettings& store, const AnyEntry& any) {
    // A local struct can't use the function's parameters, so the store is passed in as a member.
    struct Reader {
        const CSettings& store;
        std::vector<std::string> operator()(const settings::FlagEntry* e) const {
            // The entry's `absent` number stands in for a missing value, and IsUnset must be asked
            // before ValidFlag, which could only answer on or off.
            const int stored = store.GetProfileInt(e->section, e->name, e->absent);
            if (settings::IsUnset(*e, stored))
                return {""};
            return {settings::ValidFlag(*e, stored) ? "1" : "0"};
        }
        std::vector<std::string> operator()(const settings::IntEntry* e) const {
            return {std::to_string(
                settings::ValidInt(*e, store.GetProfileInt(e->section, e->name, e->byDefault)))};
        }
        std::vector<std::string> operator()(const settings::RealEntry* e) const {
            // A real is kept as text. One that parses is shown exactly as stored, so 1.50 stays
            // 1.50 and is not rewritten as 1.5.
            const std::string stored = store.GetProfileString(e->section, e->name).str();
            if (settings::ParseReal(*e, stored))
                return {stored};
            char text[32];
            // to_chars writes no terminating zero, so the text is bounded by the end pointer it
            // returns.
            const auto end = std::to_chars(text, text + sizeof text, e->byDefault).ptr;
            return {std::string(text, end)};
        }
        std::vector<std::string> operator()(const settings::TextEntry* e) const {
            return {store.GetProfileString(e->section, e->name).str()};
        }
        std::vector<std::string> operator()(const settings::ListEntry* e) const {
            std::vector<CString> items;
            store.GetProfileList(e->section, e->name, items);
            // An empty list gives no lines at all, unlike an empty text, which gives one empty
            // line.
            return {items.begin(), items.end()};
        }
    };
    return std::visit(Reader{store}, any);
}

// Stores `values` in the entry; when they are not what it takes, what it takes.
std::string Store(CSettings& store, const AnyEntry& any, const Arguments& values, bool& written) {
    // Keeps two failures apart. A returned text means the values were refused and nothing was
    // written, with `written` left as it was; an empty return means they were accepted, and
    // `written` then tells whether the store took them.
    struct Writer {
        CSettings& store;
        const Arguments& values;
        bool& written;
        std::string operator()(const settings::FlagEntry* e) const {
            // Only the digits are taken, the same two that ValuesOf prints, so words such as on
            // and off are refused.
            if (values.size() != 1 || (values[0] != "1" && values[0] != "0"))
                return settings::Takes(*e);
            written = store.WriteProfileInt(e->section, e->name, values[0] == "1");
            return {};
        }
        std::string operator()(const settings::IntEntry* e) const {
            // More than one value counts as no number: 5 7 is refused, not cut to 5.
            const auto value =
                values.size() == 1 ? settings::ParseInt(*e, values[0]) : std::nullopt;
            if (!value)
                return settings::Takes(*e);
            written = store.WriteProfileInt(e->section, e->name, *value);
            return {};
        }
        std::string operator()(const settings::RealEntry* e) const {
            if (values.size() != 1 || !settings::ParseReal(*e, values[0]))
                return settings::Takes(*e);
            // The parse above is only a check; the text is stored as typed.
            written = store.WriteProfileString(e->section, e->name, values[0].c_str());
            return {};
        }
        std::string operator()(const settings::TextEntry* e) const {
            if (values.size() != 1 || !settings::IsValidText(values[0]))
                return settings::Takes(*e);
            written = store.WriteProfileString(e->section, e->name, values[0].c_str());
            return {};
        }
        std::string operator()(const settings::ListEntry* e) const {
            // Each argument is one item, and the list written holds just these items. All are
            // checked before the write, so one bad item leaves the stored list alone.
            std::vector<CString> items;
            for (const std::string& value : values) {
                if (value.empty() || !settings::IsValidText(value))
                    return "texts of one line each";
                items.emplace_back(value);
            }
            written = store.WriteProfileList(e->section, e->name, items);
            return {};
        }
    };
    return std::visit(Writer{store, values, written}, any);
}

// Letter case is ignored in names. The result points into the table itself, so the caller doesn't
// own it; it is null when no name matches.
const AnyEntry* FindEntry(const std::string& name) {
    for (const AnyEntry& entry : settings::kEntries)
        if (::strcasecmp(settings::NameOf(entry), name.c_str()) == 0)
            return &entry;
    return nullptr;
}

int RunSettings(const Arguments& arguments) {
    CSettings store(kSettingsRegistryKey, kSettingsApplication);
    if (arguments.empty()) {
        // An entry can take several lines here: a list of two items prints NAME= twice, and an
        // empty list prints nothing.
        for (const AnyEntry& entry : settings::kEntries)
            for (const std::string& value : ValuesOf(store, entry))
                std::printf("%s=%s\n", settings::NameOf(entry), value.c_str());
        return kSuccess;
    }
    const AnyEntry* entry = FindEntry(arguments[0]);
    if (!entry) {
        std::fprintf(stderr, "tovaleen-tool settings: there is no setting named %s\n",
                     arguments[0].c_str());
        return kFailure;
    }
    // With a name alone the values are printed bare, without NAME= before them.
    if (arguments.size() == 1) {
        for (const std::string& value : ValuesOf(store, *entry))
            std::printf("%s\n", value.c_str());
        return kSuccess;
    }
    const Arguments values(arguments.begin() + 1, arguments.end());
    bool written = false;
    // Tested before Store, so the word clears an entry of any kind and can't be stored as a lone
    // value. Beside other values it is passed on like them.
    if (values.size() == 1 && values[0] == kClear) {
        written = store.WriteProfileString(settings::SectionOf(*entry), settings::NameOf(*entry),
                                           nullptr);
    } else if (const std::string takes = Store(store, *entry, values, written); !takes.empty()) {
        std::fprintf(stderr, "tovaleen-tool settings: %s must be %s\n", settings::NameOf(*entry),
                     takes.c_str());
        return kFailure;
    }
    // Reached only after a clear or accepted values, so a false `written` here means the store
    // refused the write.
    return written ? kSuccess : CannotWriteSettings("settings", store);
}

const Registration registration("settings", kUsage, RunSettings, Drawing::DrawsNothing);

} // namespace
} // namespace tool
