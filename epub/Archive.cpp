#include "epub/Archive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <zip.h>

#include "platform/LaterLibrary.h"

namespace epub {
namespace {

using platform::Failure;
using platform::Result;

// libzip is loaded at the first archive opened: only an EPUB is one.
// clang-format off
#define ZIP_CALLS(X) \
    X(zip_open) X(zip_discard) X(zip_get_num_entries) X(zip_get_name) X(zip_stat_init) \
    X(zip_stat_index) X(zip_fopen_index) X(zip_fread) X(zip_fclose) X(zip_strerror) \
    X(zip_file_strerror) X(zip_error_init_with_code) X(zip_error_strerror) X(zip_error_fini)
// clang-format on
TOVALEEN_LATER_LIBRARY(ZipCalls, Zip, TOVALEEN_ZIP_SONAME, ZIP_CALLS)

constexpr size_t kChunkBytes = 64 * 1024;

std::string ZipProblem(int code) {
    zip_error_t error;
    Zip()->zip_error_init_with_code(&error, code);
    std::string text = Zip()->zip_error_strerror(&error);
    Zip()->zip_error_fini(&error);
    return text;
}

// Why the file opens as no zip archive, as its reader would put it. An EPUB is one; a file
// that starts as one but has lost its end (its table of entries) was cut short.
std::string WhyNoZip(const std::string& path, int code) {
    if (code == ZIP_ER_NOZIP) {
        char start[4] = {};
        FILE* file = std::fopen(path.c_str(), "rb");
        const bool startsAsZip =
            file && std::fread(start, 1, sizeof start, file) == sizeof start &&
            std::string_view(start, sizeof start) == std::string_view("PK\x03\x04", 4);
        if (file)
            std::fclose(file);
        return startsAsZip ? "the zip archive is cut short (its list of entries is missing)"
                           : "it is not a zip archive, as every EPUB is";
    }
    if (code == ZIP_ER_INCONS)
        return "the zip archive is damaged (its entries do not match its list of them)";
    if (code == ZIP_ER_READ || code == ZIP_ER_OPEN)
        return "it could not be read (" + ZipProblem(code) + ")";
    return "the zip archive could not be opened (" + ZipProblem(code) + ")";
}

// A name that would climb out of a folder it is unpacked into, or name a place of its own:
// a ".." part, an absolute path, a drive, a backslash. No EPUB holds one.
bool ClimbsOut(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        (name.size() >= 2 && name[1] == ':'))
        return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::string MiB(uint64_t bytes) {
    if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    return std::to_string(bytes >> 20) + " MiB";
}

Result<std::unique_ptr<Archive>> Archive::Open(const std::string& path) {
    // A FIFO or a device named like an EPUB would hold the reading up for ever.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return Failure{"no such file"};
    if (std::filesystem::is_directory(status))
        return Failure{"it is a folder, not a file"};
    if (!std::filesystem::is_regular_file(status))
        return Failure{"it is not a plain file (a pipe or a device)"};
    if (!Zip())
        return Failure{platform::LaterLibraryProblem(TOVALEEN_ZIP_SONAME)};
    int code = 0;
    zip* opened = Zip()->zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!opened)
        return Failure{WhyNoZip(path, code)};
    std::unique_ptr<Archive> archive(new Archive(opened));
    const zip_int64_t count = Zip()->zip_get_num_entries(opened, 0);
    if (count > kMaxEntries)
        return Failure{"more than " + std::to_string(kMaxEntries) + " entries"};
    uint64_t stated = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name =
            Zip()->zip_get_name(opened, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        if (!name)
            continue;
        if (ClimbsOut(name))
            return Failure{"the entry name " + std::string(name) + " points outside the archive"};
        archive->m_entries.emplace(name, static_cast<uint64_t>(index));
        // What the archive says of itself refuses a plain bomb before anything is inflated or
        // written; reading is bounded all the same, since an archive may lie.
        zip_stat_t facts;
        Zip()->zip_stat_init(&facts);
        if (Zip()->zip_stat_index(opened, static_cast<zip_uint64_t>(index), 0, &facts) == 0 &&
            (facts.valid & ZIP_STAT_SIZE)) {
            stated += std::min<uint64_t>(facts.size, kMaxInflatedBytes + 1);
            if (stated > kMaxInflatedBytes)
                return Failure{"the archive inflates to more than " + MiB(kMaxInflatedBytes)};
        }
    }
    return archive;
}

Archive::~Archive() {
    Zip()->zip_discard(m_zip);
}

Result<std::string> Archive::Read(const std::string& name, size_t limit,
                                  const std::atomic<bool>* stop) {
    const auto entry = m_entries.find(name);
    if (entry == m_entries.end())
        return Failure{name + " is not in the archive"};
    const std::string tooLarge = name + " inflates to more than " + MiB(limit);
    if (const std::optional<Stated> stated = StatedOf(name); stated && stated->size > limit)
        return Failure{tooLarge};
    return Inflate(entry->second, name, limit, tooLarge, stop);
}

Result<std::string> Archive::ReadStart(const std::string& name, size_t bytes) {
    const auto entry = m_entries.find(name);
    if (entry == m_entries.end())
        return Failure{name + " is not in the archive"};
    return Inflate(entry->second, name, bytes, {}, nullptr);
}

std::optional<Archive::Stated> Archive::StatedOf(const std::string& name) const {
    const auto entry = m_entries.find(name);
    if (entry == m_entries.end())
        return std::nullopt;
    zip_stat_t facts;
    Zip()->zip_stat_init(&facts);
    if (Zip()->zip_stat_index(m_zip, entry->second, 0, &facts) != 0 ||
        (facts.valid & (ZIP_STAT_SIZE | ZIP_STAT_CRC)) != (ZIP_STAT_SIZE | ZIP_STAT_CRC))
        return std::nullopt;
    return Stated{facts.size, facts.crc};
}

// Inflates the entry up to `limit` bytes: past them it fails with `tooLarge`, or, when that is
// empty, stops there with what it has.
Result<std::string> Archive::Inflate(uint64_t index, const std::string& name, size_t limit,
                                     const std::string& tooLarge, const std::atomic<bool>* stop) {
    zip_stat_t facts;
    Zip()->zip_stat_init(&facts);
    if (Zip()->zip_stat_index(m_zip, index, 0, &facts) == 0 &&
        (facts.valid & ZIP_STAT_ENCRYPTION_METHOD) && facts.encryption_method != ZIP_EM_NONE)
        return Failure{name + " is encrypted with a password"};
    zip_file_t* file = Zip()->zip_fopen_index(m_zip, index, 0);
    if (!file)
        return Failure{name + " could not be read (" + Zip()->zip_strerror(m_zip) + ")"};
    // The sizes an archive states are not trusted: reading stops at the bound.
    char chunk[kChunkBytes];
    std::string bytes;
    std::string problem;
    for (;;) {
        if (stop && stop->load()) {
            problem = "stopped";
            break;
        }
        const size_t wanted =
            tooLarge.empty() ? std::min(sizeof chunk, limit - bytes.size()) : sizeof chunk;
        if (wanted == 0)
            break;
        const zip_int64_t got = Zip()->zip_fread(file, chunk, wanted);
        if (got < 0) {
            problem = name + " is damaged (" + Zip()->zip_file_strerror(file) + ")";
            break;
        }
        if (got == 0)
            break;
        m_inflated += static_cast<uint64_t>(got);
        if (m_inflated > kMaxInflatedBytes) {
            problem = "the archive inflates to more than " + MiB(kMaxInflatedBytes);
            break;
        }
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            problem = tooLarge;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    Zip()->zip_fclose(file);
    if (!problem.empty())
        return Failure{problem};
    return bytes;
}

} // namespace epub
