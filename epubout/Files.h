#pragma once
// The files an EPUB carries as they are, read whole and trusting nothing.

#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace epubout {

// The bytes of the regular file at `path` (a link taken for what it points at), when there are
// no more than `limit`; else why not.
platform::Result<std::string> ReadWhole(const std::filesystem::path& path, size_t limit);

} // namespace epubout
