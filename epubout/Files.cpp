/*
 * Reads a whole file into memory for the EPUB, or gives the reason why it can't be carried.
 */
#include "epubout/Files.h"

#include <fstream>
#include <system_error>

#include "platform/StdioFile.h"

namespace epubout {

using platform::Failure;
using platform::Result;

Result<std::string> ReadWhole(const std::filesystem::path& path, size_t limit) {
    if (const std::string why = platform::WhyNotRegularFile(path.c_str()); !why.empty())
        return Failure{why};
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return Failure{error.message()};
    if (size > limit)
        return Failure{"it is larger than an EPUB's entry may be (" + std::to_string(limit >> 20) +
                       " MiB)"};
    std::ifstream in(path, std::ios::binary);
    // Reads exactly the size found above: a file that has shrunk since then fails, and one that
    // has grown is cut at that size. An empty file gives an empty string.
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return Failure{"it can't be read whole"};
    return bytes;
}

} // namespace epubout
