#pragma once
// The files the tool itself reads and writes, named on its command line: only regular files are
// read, and a picture is written only where it replaces nothing the user would miss.

#include <optional>
#include <string>

namespace tool {

// Why the tool won't write its PNG picture at `path`, or nothing when it may: a new name, a
// PNG picture already there, or with `force` any regular file. A pipe, a device or a folder is
// never written over.
std::optional<std::string> RefusedPictureOutput(const std::string& path, bool force);

// Says "can't write FILE: REASON" on standard error; returns kFailure.
int CannotWrite(const std::string& file, const std::string& reason);

} // namespace tool
