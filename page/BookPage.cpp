/*
 * Works out a page's picture type from its file name alone.
 */
#include "page/BookPage.h"

#include "page/ImageType.h"

int CBookPage::GetImageType() const {
    return ImageTypeFromName(m_strImageFile);
}
