#pragma once
// Where the covers already read are kept: $XDG_CACHE_HOME/tovaleen/covers/, one file a book,
// named after the book's path, size and modification time, so a changed book is read afresh.

#include <filesystem>

namespace shelf {

// Empty when there is none, or when a symbolic link stands for tovaleen/ or covers/: a link
// could put the covers anywhere, so the cache is skipped then.
std::filesystem::path CoverCacheFolder();

// The cache's file for the book's cover, with `ending` (".png" for a picture); empty when the
// book cannot be looked at or there is no cache folder.
std::filesystem::path CoverCacheFile(const std::filesystem::path& book, const char* ending);

} // namespace shelf
