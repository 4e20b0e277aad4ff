#include "platform/Gdi.h"

#include <QImage>
#include <cstring>

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

BOOL CBitmap::DeleteObject() {
    if (!m_image)
        return FALSE;
    m_image.reset();
    return TRUE;
}

bool CBitmap::HasObject() const { return m_image && !m_image->isNull(); }

int CBitmap::GetObject(int size, void* record) const {
    if (!HasObject() || !record || size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    BITMAP bitmap{};
    bitmap.bmWidth = m_image->width();
    bitmap.bmHeight = m_image->height();
    bitmap.bmWidthBytes = static_cast<LONG>(m_image->bytesPerLine());
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = 32;
    std::memcpy(record, &bitmap, sizeof bitmap);
    return static_cast<int>(sizeof bitmap);
}

void CBitmap::SetImage(const QImage& image) {
    m_image = std::make_unique<QImage>(image.format() == QImage::Format_RGB32
                                           ? image
                                           : image.convertToFormat(QImage::Format_RGB32));
}
