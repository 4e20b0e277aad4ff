#pragma once
// How a value typed for a setting, in Preferences or to tovaleen-tool settings, is read and
// checked against its entry, and the words that say what an entry takes when a value is refused.
// The entries themselves are res/SettingsEntries.h's, the one place that names them.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "res/SettingsEntries.h"

namespace settings {

// Text read as a whole number the entry takes: decimal digits, a sign allowed; nothing otherwise.
inline std::optional<int> ParseInt(const IntEntry& entry, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !IsValid(entry, value))
        return std::nullopt;
    return value;
}

// A stored text is one line: a line break would end the reading log's line that shows it.
constexpr bool IsValidText(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

// What an entry takes, in words that finish "... must be ", for the reason a value is refused.
inline std::string Takes(const FlagEntry&) {
    return "1 or 0";
}
inline std::string Takes(const IntEntry& entry) {
    if (entry.only.empty())
        return "a whole number from " + std::to_string(entry.min) + " to " +
               std::to_string(entry.max);
    std::string words;
    for (size_t i = 0; i < entry.only.size(); ++i)
        words += (i == 0                       ? ""
                  : i + 1 == entry.only.size() ? " or "
                                               : ", ") +
                 std::to_string(entry.only[i]);
    return words;
}
inline std::string Takes(const RealEntry& entry) {
    const auto shortest = [](double value) {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);
        return std::string(text, result.ptr);
    };
    return "a number from " + shortest(entry.min) + " to " + shortest(entry.max);
}
inline std::string Takes(const TextEntry&) {
    return "one line of text";
}

} // namespace settings
