// Reads arbitrary bytes as a reading record, twice into one summary, as tovaleen-tool log
// --pages reads the records it is given in turn.

#include <cstdint>
#include <string_view>

#include "reading/RecordSummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readingrecord::RecordSummary summary;
    summary.Add(text);
    summary.Add(text);
    return 0;
}
