#include "shelf/CoverCache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace shelf {
namespace {

// Changes whenever covers are made differently, so that old ones are not taken for new.
constexpr const char* kCoverForm = "cover-1";

// FNV-1a, 64 bits: a name for a key, not a secret.
std::uint64_t NameOf(const std::string& key) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool IsLink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

} // namespace

fs::path CoverCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    fs::path base;
    // XDG_CACHE_HOME counts only when it is an absolute path.
    if (cache && *cache && fs::path(cache).is_absolute())
        base = cache;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".cache";
    else
        return {};
    const fs::path ours = base / "tovaleen";
    if (IsLink(ours) || IsLink(ours / "covers"))
        return {};
    return ours / "covers";
}

fs::path CoverCacheFile(const fs::path& book, const char* ending) {
    const fs::path folder = CoverCacheFolder();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(book, error);
    if (folder.empty() || error)
        return {};
    const auto changed = fs::last_write_time(book, error);
    if (error)
        return {};
    const std::string key = std::string(kCoverForm) + '\n' + book.string() + '\n' +
                            std::to_string(size) + '\n' +
                            std::to_string(changed.time_since_epoch().count());
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(NameOf(key)));
    return folder / (std::string(name) + ending);
}

} // namespace shelf
