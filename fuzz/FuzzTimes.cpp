// Reads arbitrary bytes as a narration's times file. What reads must hold what the reader
// relies on (finite times in order, within the recording, a name that stays in the folder),
// and must read back the same from the text written for it.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "narration/Narration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = narration::ParseTimes(text);
    if (!parsed.ok()) {
        if (parsed.reason().empty())
            std::abort();
        return 0;
    }
    const narration::PageNarration& read = parsed.value();
    if (!narration::IsFolderName(read.audio) || !(read.seconds > 0) || read.words.empty())
        std::abort();
    double lastEnd = 0;
    for (const auto& word : read.words) {
        if (!std::isfinite(word.start) || !std::isfinite(word.end) || word.start < lastEnd ||
            word.end < word.start || word.end > read.seconds + narration::kLengthSlack ||
            word.word.empty())
            std::abort();
        lastEnd = word.end;
    }
    // Times are kept to the millisecond, so written back they read as the very same.
    const auto again = narration::ParseTimes(narration::TimesText(read));
    if (!again.ok() || again.value().audio != read.audio || again.value().seconds != read.seconds ||
        again.value().words.size() != read.words.size())
        std::abort();
    for (size_t i = 0; i < read.words.size(); ++i)
        if (again.value().words[i].word != read.words[i].word ||
            again.value().words[i].start != read.words[i].start ||
            again.value().words[i].end != read.words[i].end)
            std::abort();
    return 0;
}
