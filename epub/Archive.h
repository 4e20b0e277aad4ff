#pragma once
// An EPUB's zip archive, read within bounds: a hostile archive is refused, never obeyed.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
    // archive's bound allows it. Setting `stop` gives the reading up, as a failure.
    platform::Result<std::string> Read(const std::string& name, size_t limit,
                                       const std::atomic<bool>* stop = nullptr);
    // The entry's first `bytes` bytes (all of it when it is shorter), inflating no more of it
    // than they take.
    platform::Result<std::string> ReadStart(const std::string& name, size_t bytes);

    // What the archive's directory says of an entry: its size inflated and its CRC-32.
    struct Stated {
        uint64_t size;
        uint32_t crc;
    };
    std::optional<Stated> StatedOf(const std::string& name) const;

private:
    explicit Archive(zip* archive) : m_zip(archive) {}
    platform::Result<std::string> Inflate(uint64_t index, const std::string& name, size_t limit,
                                          const std::string& tooLarge,
                                          const std::atomic<bool>* stop);

    zip* m_zip;
    std::map<std::string, uint64_t> m_entries; // name to index; the first of a name counts
    uint64_t m_inflated = 0;
};

// "4 MiB" (or "1 GiB") for a count of bytes that is a whole number of them.
std::string MiB(uint64_t bytes);

} // namespace epub
