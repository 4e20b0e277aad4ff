// Reads arbitrary bytes as a Media Overlay, and as SMIL clock values line by line. Every clip
// read must stay in the archive's tree, with finite times that don't go backwards.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "epub/Overlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto read = epub::ReadOverlay(text, "OEBPS/overlays/page.smil");
    if (read.ok()) {
        for (const epub::OverlayClip& clip : read.value().clips) {
            if (clip.text.empty() || clip.audio.empty() || clip.text[0] == '/' ||
                clip.audio.rfind("../", 0) == 0 || !std::isfinite(clip.begin) || clip.begin < 0 ||
                (clip.end && (!std::isfinite(*clip.end) || *clip.end < clip.begin)))
                std::abort();
        }
        if (read.value().droppedCount < read.value().dropped.size())
            std::abort();
    }
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const auto seconds = epub::ClockSeconds(std::string_view(text).substr(start, end - start));
        if (seconds &&
            (!std::isfinite(*seconds) || *seconds < 0 || *seconds > epub::kMaxClockSeconds))
            std::abort();
        start = end + 1;
    }
    return 0;
}
