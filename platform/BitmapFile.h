#pragma once
// Writing a screen bitmap to a picture file.

#include <string>

#include "platform/Gdi.h"
#include "platform/Result.h"
#include "platform/String.h"

// How a PNG file is packed: as small as it goes, or not compressed at all, which is larger and
// the quickest to read again (a cache of small pictures).
enum class PngPacking { Small, QuickToRead };

// Writes the bitmap's pixels as a PNG file, in place of any file of that name only once the
// whole picture is written; fails when the bitmap is empty or the file cannot be written.
platform::Outcome SaveBitmapPng(const CBitmap& bitmap, const CString& path,
                                PngPacking packing = PngPacking::Small);
