#pragma once
// An EPUB's zip archive, read within bounds: a hostile archive is refused, never obeyed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/Result.h"

struct zip;

namespace epub {

// The bounds of one import. A zip bomb stops at them, having inflated no more than they allow.
constexpr size_t kMaxDocumentBytes = 4u << 20;            // a document inflated
constexpr size_t kMaxPictureBytes = 64u << 20;            // a picture inflated
constexpr int64_t kMaxEntries = 10000;                    // entries in the archive
constexpr uint64_t kMaxInflatedBytes = uint64_t{1} << 30; // everything read, in all

class Archive {
public:
    // The archive at `path`, never null.
    static platform::Result<std::unique_ptr<Archive>> Open(const std::string& path);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Whether an entry has the name, exactly (a folder part parted by '/').
    bool Has(const std::string& name) const { return m_entries.count(name) != 0; }

    // The entry's bytes inflated whole, when it is no larger than `limit` bytes and the
    // archive's bound allows it.
    platform::Result<std::string> Read(const std::string& name, size_t limit);

private:
    explicit Archive(zip* archive) : m_zip(archive) {}

    zip* m_zip;
    std::map<std::string, uint64_t> m_entries; // name to index; the first of a name counts
    uint64_t m_inflated = 0;
};

// "4 MiB" (or "1 GiB") for a count of bytes that is a whole number of them.
std::string MiB(uint64_t bytes);

} // namespace epub
