/*
 * Serves sizes from 2 MiB up with mmap on Linux and everything else with malloc. The size alone
 * picks the way in both functions, so a buffer must be freed with the size it was asked for.
 */
#include "imagekit/LargeBuffer.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace imagekit {
namespace {
#if defined(__linux__)
constexpr std::size_t kHugePage = std::size_t{2} << 20;
#endif
} // namespace

void* AllocateLargeBuffer(std::size_t size) {
    // malloc(0) may return null, which would read as a lack of memory.
    if (size == 0)
        size = 1;
#if defined(__linux__)
    if (size >= kHugePage) {
        void* buffer =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (buffer == MAP_FAILED)
            return nullptr;
        madvise(buffer, size, MADV_HUGEPAGE); // a hint; refused, the pages are small ones
        return buffer;
    }
#endif
    return std::malloc(size);
}

void FreeLargeBuffer(void* buffer, std::size_t size) {
    if (!buffer)
        return;
    if (size == 0)
        size = 1;
#if defined(__linux__)
    if (size >= kHugePage) {
        munmap(buffer, size);
        return;
    }
#endif
    std::free(buffer);
}

} // namespace imagekit
