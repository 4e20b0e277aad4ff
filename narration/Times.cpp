// The times file: read trusting nothing, written so that it reads back.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "listen/Words.h"
#include "narration/Narration.h"

namespace narration {
namespace {

// TimesText writes this line and ParseTimes accepts no other, so changing it makes every file
// written before unreadable.
constexpr std::string_view kFirstLine = "tovaleen narration 1";
constexpr std::string_view kAudioKey = "audio ";
constexpr std::string_view kSecondsKey = "seconds ";
constexpr size_t kMaxNameBytes = 255;
// A time is written to the millisecond: "123.456", with no sign and no exponent.
constexpr size_t kMaxNumberBytes = 16;
constexpr size_t kMaxDecimals = 3;

platform::Failure LineFailure(size_t line, const std::string& why) {
    return platform::Failure{"line " + std::to_string(line) + ": " + why};
}

// The cast matters where char is signed: a UTF-8 byte above 0x7F would be negative there, pass as
// less than 0x20, and make accented words and names fail.
bool HasControl(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A time in seconds: digits, at most one point and three decimals, within the longest recording.
bool ParseSeconds(std::string_view text, double& seconds) {
    if (text.empty() || text.size() > kMaxNumberBytes)
        return false;
    size_t points = 0;
    for (const char c : text) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return false;
    }
    // The point needs a digit on both sides, so ".5" and "5." fail, while "12.345" leaves 6 - 2 -
    // 1 = 3 decimals and passes. Without a point, find gives npos, and npos + 1 wraps to 0, which
    // cannot equal the size of a text already known not to be empty.
    const size_t point = text.find('.');
    if (points > 1 || point == 0 || point + 1 == text.size() ||
        (point != std::string_view::npos && text.size() - point - 1 > kMaxDecimals))
        return false;
    // from_chars stops at the first character it cannot use, so the end is compared too. The value
    // may already be stored when the range test fails; callers may use it only after a true
    // result.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(seconds) &&
           seconds <= kMaxSeconds;
}

// Rounds to the nearest millisecond, so 1.2346 becomes "1.235". Rounding never reverses two times,
// so words in order stay in order when read back.
std::string Millis(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

} // namespace

// Refusing a leading '.' rules out "." and ".." as well as dotted names, and refusing both slashes
// keeps the name from reaching into another folder.
bool IsFolderName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameBytes && name.front() != '.' &&
           name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           !HasControl(name);
}

// Reads in one pass, a row at a time: the fixed first line, the recording's name, its length, then
// one word a row. The two flags tell which row is due, and the first row that breaks a rule ends
// the reading with its line number.
platform::Result<PageNarration> ParseTimes(std::string_view text) {
    if (text.size() > kMaxTimesBytes)
        return platform::Failure{"the times file is larger than " + std::to_string(kMaxTimesBytes) +
                                 " bytes"};
    PageNarration narration;
    bool haveAudio = false, haveSeconds = false;
    size_t line = 0;
    while (!text.empty()) {
        ++line;
        // A last row without a newline is read too: substr takes all that is left when lineEnd is
        // npos. Each turn removes at least one character, so the loop ends. A final newline adds
        // no row, but a blank row between words fails for want of its two blanks.
        const size_t lineEnd = text.find('\n');
        std::string_view row = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        // Files whose lines end in "\r\n" read the same; a '\r' left on the row would fail the
        // first line's exact comparison.
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        if (line == 1) {
            if (row != kFirstLine)
                return LineFailure(line, "not a narration's times file");
            continue;
        }
        if (!haveAudio) {
            if (row.substr(0, kAudioKey.size()) != kAudioKey)
                return LineFailure(line, "the recording is not named");
            const std::string_view name = row.substr(kAudioKey.size());
            if (!IsFolderName(name))
                return LineFailure(line, "the recording's name is not a file of the folder");
            narration.audio = name;
            haveAudio = true;
            continue;
        }
        if (!haveSeconds) {
            // The order of the tests matters: the length is compared with 0 only once ParseSeconds
            // has succeeded.
            if (row.substr(0, kSecondsKey.size()) != kSecondsKey ||
                !ParseSeconds(row.substr(kSecondsKey.size()), narration.seconds) ||
                narration.seconds <= 0)
                return LineFailure(line, "the recording's length is not a number of seconds");
            haveSeconds = true;
            continue;
        }
        if (narration.words.size() == kMaxWords)
            return LineFailure(line, "more than " + std::to_string(kMaxWords) + " words");
        // Only the first two blanks divide the row, so "1.000 1.500 ice cream" gives the word "ice
        // cream". Two blanks after the start leave an empty end time, which ParseSeconds refuses.
        const size_t first = row.find(' ');
        const size_t second = first == std::string_view::npos ? first : row.find(' ', first + 1);
        if (second == std::string_view::npos)
            return LineFailure(line, "not a word's start, end and word");
        TimedWord word;
        if (!ParseSeconds(row.substr(0, first), word.start) ||
            !ParseSeconds(row.substr(first + 1, second - first - 1), word.end))
            return LineFailure(line, "a time is not a number of seconds");
        const std::string_view shown = row.substr(second + 1);
        if (shown.empty() || HasControl(shown))
            return LineFailure(line, "the word is empty or holds a control character");
        // Together with the next test this keeps words in order without overlap. Equal times pass:
        // a word may have no length, and may start exactly where the last one ended.
        if (word.end < word.start)
            return LineFailure(line, "the word ends before it starts");
        if (!narration.words.empty() && word.start < narration.words.back().end)
            return LineFailure(line, "the word starts before the word before it ends");
        if (word.end > narration.seconds + kLengthSlack)
            return LineFailure(line, "the word ends after the recording");
        word.word = shown;
        narration.words.push_back(std::move(word));
    }
    // haveSeconds is set only after the recording's name was taken, so this one flag covers both
    // header rows, and an empty file as well.
    if (!haveSeconds)
        return platform::Failure{"the times file ends before its header does"};
    if (narration.words.empty())
        return platform::Failure{"the times file holds no word"};
    return narration;
}

// Checks nothing itself: the text reads back only if the narration already meets the rules of
// ParseTimes.
std::string TimesText(const PageNarration& narration) {
    std::string text = std::string(kFirstLine) + "\n";
    text += std::string(kAudioKey) + narration.audio + "\n";
    text += std::string(kSecondsKey) + Millis(narration.seconds) + "\n";
    for (const TimedWord& word : narration.words)
        text += Millis(word.start) + " " + Millis(word.end) + " " + word.word + "\n";
    return text;
}

// Each word's share follows its size in bytes. From 1 to 3 seconds, "a" and "abc" have 4 letters
// together, so they get 1 to 1.5 and 1.5 to 3. An empty word counts as one letter, which also
// keeps the divisor above zero.
std::vector<TimedWord> SpreadByLength(const std::vector<std::string>& words, double from,
                                      double to) {
    double letters = 0;
    for (const std::string& word : words)
        letters += static_cast<double>(std::max<size_t>(word.size(), 1));
    std::vector<TimedWord> timed;
    double at = from;
    for (size_t i = 0; i < words.size(); ++i) {
        const double share =
            (to - from) * static_cast<double>(std::max<size_t>(words[i].size(), 1)) / letters;
        // The last word takes the end exactly; summed shares could miss it by a rounding error and
        // overlap whatever follows.
        const double end = i + 1 == words.size() ? to : at + share;
        timed.push_back({words[i], at, end});
        at = end;
    }
    return timed;
}

// Finds each run of untimed words and spreads it between the end of the word before and the start
// of the word after, or from and to at the outer ends. The flags must be at least as many as the
// words; timed words are left untouched.
void PlaceBetween(std::vector<TimedWord>& words, const std::vector<bool>& timed, double from,
                  double to) {
    for (size_t first = 0; first < words.size();) {
        if (timed[first]) {
            ++first;
            continue;
        }
        size_t last = first;
        std::vector<std::string> run;
        while (last < words.size() && !timed[last])
            run.push_back(words[last++].word);
        const double start = first > 0 ? words[first - 1].end : from;
        const double end = last < words.size() ? words[last].start : to;
        // When the next word starts before the previous one ends, the run collapses to zero length
        // at start instead of running backwards.
        const std::vector<TimedWord> spread = SpreadByLength(run, start, std::max(start, end));
        for (size_t i = first; i < last; ++i) {
            words[i].start = spread[i - first].start;
            words[i].end = spread[i - first].end;
        }
        first = last;
    }
}

std::vector<std::string> NarratedWords(const std::vector<std::string>& captionWords) {
    return WordsReadAloud(captionWords).shown;
}

// The three lists stay parallel, and positions leads back to the caption. If the second of three
// words has no spoken form, positions holds 0 and 2, so an index into shown must go through it to
// reach captionWords.
ReadWords WordsReadAloud(const std::vector<std::string>& captionWords) {
    ReadWords words;
    for (size_t i = 0; i < captionWords.size(); ++i) {
        std::string spoken = listen::SpokenForm(captionWords[i]);
        if (spoken.empty())
            continue;
        words.shown.push_back(captionWords[i]);
        words.spoken.push_back(std::move(spoken));
        words.positions.push_back(static_cast<int>(i));
    }
    return words;
}

} // namespace narration
