#include "page/BookPage.h"

#include <utility>

CBookPage::~CBookPage() {
    ReleaseBitmap();
}

CBookPage::CBookPage(CBookPage&& other) noexcept
    : m_pBitmap(std::exchange(other.m_pBitmap, nullptr)),
      m_strImageFile(std::move(other.m_strImageFile)), m_caption(std::move(other.m_caption)),
      m_pFittedBitmap(std::move(other.m_pFittedBitmap)),
      m_nLastShown(std::exchange(other.m_nLastShown, 0)) {}

CBookPage& CBookPage::operator=(CBookPage&& other) noexcept {
    if (this != &other) {
        ReleaseBitmap();
        m_pBitmap = std::exchange(other.m_pBitmap, nullptr);
        m_strImageFile = std::move(other.m_strImageFile);
        m_caption = std::move(other.m_caption);
        m_pFittedBitmap = std::move(other.m_pFittedBitmap);
        m_nLastShown = std::exchange(other.m_nLastShown, 0);
    }
    return *this;
}

namespace {
std::size_t BitmapBytes(const CBitmap* bitmap) {
    BITMAP record{};
    if (!bitmap || !bitmap->GetObject(sizeof record, &record))
        return 0;
    return static_cast<std::size_t>(record.bmWidthBytes) *
           static_cast<std::size_t>(record.bmHeight);
}
} // namespace

std::size_t CBookPage::PictureBytes() const {
    return BitmapBytes(m_pBitmap) + BitmapBytes(m_pFittedBitmap.get());
}

void CBookPage::ReleasePicture() {
    if (m_pBitmap && m_pBitmap->HasObject())
        ReleaseBitmap();
}

void CBookPage::ReleaseBitmap() {
    m_pFittedBitmap.reset();
    if (m_pBitmap) {
        m_pBitmap->DeleteObject();
        delete m_pBitmap;
        m_pBitmap = nullptr;
    }
}
