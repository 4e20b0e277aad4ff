/*
 * Checks stored read-aloud settings, so that only values in their ranges get through.
 */
#include "view/ViewSpeech.h"

#include <charconv>

bool readaloud::ParseRate(const CString& text, double& rate) {
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Text left over, as in "0.5x", fails, and the negated range test also turns away NaN, which
    // from_chars accepts. `rate` is untouched on failure.
    if (error != std::errc() || end != last || !(value >= -1.0 && value <= 1.0))
        return false;
    rate = value;
    return true;
}

int readaloud::TurnSecondsOf(int stored) {
    return stored > 0 && stored <= kMaxTurnSeconds ? stored : 0;
}
