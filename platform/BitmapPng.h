#pragma once
// Writes a bitmap's pixels to a PNG file.

#include "platform/Gdi.h"
#include "platform/String.h"

namespace platform {

// True when the whole file was written; a bitmap without pixels writes nothing.
bool SaveBitmapAsPng(const CBitmap& bitmap, const CString& path);

} // namespace platform
