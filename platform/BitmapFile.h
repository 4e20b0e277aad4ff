#pragma once
// Writing a screen bitmap to a picture file.

#include <string>

#include "platform/Gdi.h"
#include "platform/String.h"

// Writes the bitmap's pixels as a PNG file, in place of any file of that name only once the
// whole picture is written; false when the bitmap is empty or the file cannot be written, with
// the reason in `problem` when one is given.
[[nodiscard]] bool SaveBitmapPng(const CBitmap& bitmap, const CString& path,
                                 std::string* problem = nullptr);
