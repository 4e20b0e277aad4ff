#pragma once
// A page's score: how many of its words were read, over how long, and the words correct per
// minute (WCPM) that fluency is measured in.

#include <optional>
#include <vector>

#include "listen/Listener.h"

namespace listen {

struct PageScore {
    int read = 0;
    int total = 0;
    double seconds = 0;         // from the start of the earliest word read to the latest end
    std::optional<double> wcpm; // read × 60 / seconds; none when nothing was read
};

PageScore ScorePage(const std::vector<HeardWord>& words);

} // namespace listen
