#pragma once
// The name a picture copied into a book's folder takes, so that the reader can use it.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

// A name in `folder` that no file and no name in `taken` holds: `stem` with its dots turned
// into '_' (the reader takes a picture's type from the first dot) and its folder parts left
// out, then "." and `extension`, with "_2", "_3"... added where two names meet.
std::string FreePictureName(std::string_view stem, std::string_view extension,
                            const std::filesystem::path& folder,
                            const std::set<std::string>& taken);
