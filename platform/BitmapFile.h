#pragma once
// Writing a screen bitmap to a picture file.

#include "platform/Gdi.h"
#include "platform/String.h"

// Writes the bitmap's pixels as a PNG file; false when the bitmap is empty or the file cannot
// be written.
[[nodiscard]] bool SaveBitmapPng(const CBitmap& bitmap, const CString& path);
