#include "tools/ToolFiles.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/StdioFile.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};

bool IsPngFile(const std::string& path) {
    CStdioFile file;
    if (!file.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::typeBinary))
        return false;
    std::array<unsigned char, kPngSignature.size()> start{};
    return std::fread(start.data(), 1, start.size(), file.m_pStream) == start.size() &&
           start == kPngSignature;
}

} // namespace

std::optional<std::string> RefusedPictureOutput(const std::string& path, bool force) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0)
        return std::nullopt;
    if (!S_ISREG(facts.st_mode))
        return "can't write " + path + ": not a regular file";
    if (!force && !IsPngFile(path))
        return path + " is not a PNG picture; --force writes over it";
    return std::nullopt;
}

int CannotWrite(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "tovaleen-tool: can't write %s: %s\n", Shown(file).c_str(),
                 Shown(reason).c_str());
    return kFailure;
}

} // namespace tool
