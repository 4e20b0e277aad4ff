// The page as a record. Its pictures are let go through their own virtual functions, so that
// the records need none of the drawing.

#include "page/BookPage.h"

#include <utility>

#include "page/ImageType.h"
#include "page/PictureRead.h"

CBookPage::~CBookPage() {
    ReleaseBitmap();
}

// The source's raw bitmap pointer becomes null, so only one of the two destructors deletes the
// bitmap.
CBookPage::CBookPage(CBookPage&& other) noexcept
    : m_pBitmap(std::exchange(other.m_pBitmap, nullptr)),
      m_strImageFile(std::move(other.m_strImageFile)), m_caption(std::move(other.m_caption)),
      m_pFittedBitmap(std::move(other.m_pFittedBitmap)),
      m_sizePicture(std::exchange(other.m_sizePicture, CSize(0, 0))),
      m_nLastShown(std::exchange(other.m_nLastShown, 0)) {}

CBookPage& CBookPage::operator=(CBookPage&& other) noexcept {
    // Moving a page onto itself would otherwise delete its own bitmap.
    if (this != &other) {
        ReleaseBitmap();
        m_pBitmap = std::exchange(other.m_pBitmap, nullptr);
        m_strImageFile = std::move(other.m_strImageFile);
        m_caption = std::move(other.m_caption);
        m_pFittedBitmap = std::move(other.m_pFittedBitmap);
        m_sizePicture = std::exchange(other.m_sizePicture, CSize(0, 0));
        m_nLastShown = std::exchange(other.m_nLastShown, 0);
    }
    return *this;
}

int CBookPage::GetImageType() const {
    return ImageTypeFromName(m_strImageFile);
}

void CBookPage::ReleasePicture() {
    // A bitmap without an object is left in place, so m_pBitmap stays set after a failed read.
    if (m_pBitmap && m_pBitmap->HasObject())
        ReleaseBitmap();
}

void CBookPage::TakePicture(PictureRead&& read) {
    // Must come first: it clears the fitted copy and the size as well, and would wipe the values
    // taken below.
    ReleaseBitmap();
    m_pBitmap = read.bitmap.release();
    m_pFittedBitmap = std::move(read.fitted);
    m_sizePicture = read.pictureSize;
}

void CBookPage::ReleaseBitmap() {
    // The scaled copy goes even when m_pBitmap is null, so it never outlasts the picture it was
    // made from.
    m_pFittedBitmap.reset();
    if (m_pBitmap) {
        m_pBitmap->DeleteObject();
        delete m_pBitmap;
        m_pBitmap = nullptr;
    }
    // m_nLastShown is left as it was, since letting a picture go does not change when the page was
    // seen.
    m_sizePicture = CSize(0, 0);
}
