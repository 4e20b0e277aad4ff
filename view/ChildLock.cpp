/*
 * Turns a number into a question in words, checks the digits typed back, and picks out the
 * commands a locked reader still obeys. NextQuestion's number is spelled by NumberInWords and
 * compared by IsAnswer. Nothing is kept between calls, so the caller holds the number asked and
 * the generator.
 */
#include "view/ChildLock.h"

#include <algorithm>
#include <charconv>

#include "res/ResourceIds.h"

namespace childlock {
namespace {
constexpr const char* kUnits[] = {"",        "one",     "two",       "three",    "four",
                                  "five",    "six",     "seven",     "eight",    "nine",
                                  "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit; 0 and 1 stay empty because numbers below 20 come whole from kUnits.
constexpr const char* kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                 "fifty", "sixty", "seventy", "eighty", "ninety"};
constexpr int kWordsUpTo = 99;

// A command not listed here is refused, so a new one stays locked out until added.
constexpr UINT kAllowed[] = {IDC_NEXT,           IDC_PREV,           ID_FILE_BOOKSHELF,
                             ID_VIEW_READ_ALOUD, ID_VIEW_READ_ALONG, ID_VIEW_LOCK};
} // namespace

std::string NumberInWords(int number) {
    if (number < 1 || number > kWordsUpTo)
        return std::to_string(number);
    if (number < 20)
        return kUnits[number];
    // 47 joins kTens[4] and kUnits[7] as "forty-seven"; 40 stays "forty".
    std::string words = kTens[number / 10];
    if (number % 10 != 0)
        words += std::string("-") + kUnits[number % 10];
    return words;
}

int NextQuestion(int previous, std::mt19937& random) {
    std::uniform_int_distribution<int> pick(kFirstQuestion, kLastQuestion);
    int number = pick(random);
    // Ends because the range holds more than one number.
    while (number == previous)
        number = pick(random);
    return number;
}

bool IsAnswer(const CString& typed, int number) {
    std::string_view text(typed.GetString(), static_cast<size_t>(typed.GetLength()));
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    int value = 0;
    // "47a" stops short of the end and too large a number sets error, so both fail; "047" passes
    // as 47.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           value == number;
}

bool AllowedWhileLocked(UINT command) {
    return std::find(std::begin(kAllowed), std::end(kAllowed), command) != std::end(kAllowed);
}

} // namespace childlock
