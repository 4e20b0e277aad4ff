/*
 * Gives every shown word a start and an end within the recording. TimeWords first takes the times
 * of words that were heard, then fills each run of unheard ones through SpreadByLength, and counts
 * the heard ones so that Holds can judge whether enough were found.
 */
#include <algorithm>

#include "narration/Narration.h"

namespace narration {
namespace {

// A word not heard before the first word heard or after the last is given this long a letter.
constexpr double kSecondsALetter = 0.08;

} // namespace

// Multiplying both sides avoids an integer division that would round the share down.
bool TimedPage::Holds() const {
    return !words.empty() && foundCount * 100 >= static_cast<int>(words.size()) * kFoundPercent;
}

TimedPage TimeWords(const std::vector<std::string>& shown, const std::vector<std::string>& spoken,
                    const std::vector<listen::HeardWord>& heard, double seconds) {
    TimedPage timed;
    timed.found.assign(shown.size(), false);
    timed.words.resize(shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        timed.words[i].word = shown[i];
    // The words unheard share their gap by the length of what is said.
    const std::vector<std::string>& said = spoken.size() == shown.size() ? spoken : shown;
    double lastEnd = 0;
    for (size_t i = 0; i < heard.size() && i < shown.size(); ++i) {
        // Entry i of heard belongs to shown word i. One that starts before the last accepted end
        // is treated as unheard, so accepted times never overlap; the bound on start also keeps
        // the clamp's limits in order.
        if (!heard[i].read || heard[i].start < lastEnd || heard[i].start > seconds)
            continue;
        timed.found[i] = true;
        timed.words[i].start = heard[i].start;
        timed.words[i].end = std::clamp(heard[i].end, heard[i].start, seconds);
        lastEnd = timed.words[i].end;
        ++timed.foundCount;
    }
    for (size_t first = 0; first < timed.words.size();) {
        if (timed.found[first]) {
            ++first;
            continue;
        }
        size_t last = first;
        double letters = 0;
        while (last < timed.words.size() && !timed.found[last])
            letters += static_cast<double>(said[last++].size());
        const double want = letters * kSecondsALetter;
        // -1 can mark a missing neighbour because accepted times are never below 0.
        double from = first > 0 ? timed.words[first - 1].end : -1;
        double to = last < timed.words.size() ? timed.words[last].start : -1;
        if (from < 0 && to < 0)
            from = 0, to = seconds;
        else if (from < 0)
            from = std::max(0.0, to - want);
        else if (to < 0)
            to = std::min(seconds, from + want);
        const std::vector<std::string> gap(said.begin() + first, said.begin() + last);
        const std::vector<narration::TimedWord> spread = narration::SpreadByLength(gap, from, to);
        for (size_t i = first; i < last; ++i) {
            timed.words[i].start = spread[i - first].start;
            timed.words[i].end = spread[i - first].end;
        }
        first = last;
    }
    return timed;
}

} // namespace narration
