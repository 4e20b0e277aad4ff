// Reads arbitrary bytes as a recording, as tovaleen-tool score reads the file it is given: a
// refusal needs a reason, and what is read is at most ten minutes of 16 kHz samples.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "listen/Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto recording =
        listen::ReadRecordingBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (recording.ok() ? recording.value().samples.empty() ||
                             recording.value().seconds() > listen::kMaxSeconds + 1
                       : recording.reason().empty())
        std::abort();
    return 0;
}
