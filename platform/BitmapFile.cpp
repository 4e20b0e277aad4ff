#include "platform/BitmapFile.h"

#include <QFile>
#include <QImage>

bool SaveBitmapPng(const CBitmap& bitmap, const CString& path) {
    return bitmap.HasObject() && bitmap.Image()->save(QFile::decodeName(path.GetString()), "PNG");
}
