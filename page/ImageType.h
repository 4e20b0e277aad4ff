#pragma once
// The image type code of a picture file, from its name.

#include "platform/String.h"

// The lower-cased text after the first "." of the whole name (a directory part included):
// "" or "bmp" give IMAGETYPE_BMP, "jpg" or "jpeg" IMAGETYPE_JPEG, "gif" IMAGETYPE_GIF, "png"
// IMAGETYPE_PNG; no "." or any other extension gives IMAGETYPE_NONE, and so does a name that
// holds a NUL byte.
int ImageTypeFromName(const CString& name);

// "BMP", "JPEG", "GIF" or "PNG" for an image type code; "unknown" for any other.
const char* ImageTypeName(int type);
// The extension a name takes for an image type code: "bmp", "jpg", "gif" or "png"; "" for any
// other.
const char* ImageTypeExtension(int type);
// The same rule for the file's own name, the part after its last "/": for files named on a
// command line, where "./sun.png" or "../x/sun.png" name a PNG picture.
int ImageTypeFromFileName(const CString& path);
