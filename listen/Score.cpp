/*
 * Scores a page in one pass over its words, counting those read and the span from the earliest
 * start to the latest end, pauses included.
 */
#include "listen/Score.h"

#include <algorithm>

namespace listen {

PageScore ScorePage(const std::vector<HeardWord>& words) {
    PageScore score;
    score.total = static_cast<int>(words.size());
    double first = 0, last = 0;
    for (const HeardWord& word : words) {
        if (!word.read)
            continue;
        first = score.read == 0 ? word.start : std::min(first, word.start);
        last = score.read == 0 ? word.end : std::max(last, word.end);
        ++score.read;
    }
    if (score.read > 0) {
        score.seconds = last - first;
        // A zero span leaves wcpm empty instead of dividing by zero.
        if (score.seconds > 0)
            score.wcpm = score.read * 60.0 / score.seconds;
    }
    return score;
}

} // namespace listen
