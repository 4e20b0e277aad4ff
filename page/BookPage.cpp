#include "page/BookPage.h"

#include <utility>

CBookPage::~CBookPage() {
    ReleaseBitmap();
}

CBookPage::CBookPage(CBookPage&& other) noexcept
    : m_pBitmap(std::exchange(other.m_pBitmap, nullptr)),
      m_strImageFile(std::move(other.m_strImageFile)), m_caption(std::move(other.m_caption)) {}

CBookPage& CBookPage::operator=(CBookPage&& other) noexcept {
    if (this != &other) {
        ReleaseBitmap();
        m_pBitmap = std::exchange(other.m_pBitmap, nullptr);
        m_strImageFile = std::move(other.m_strImageFile);
        m_caption = std::move(other.m_caption);
    }
    return *this;
}

void CBookPage::ReleaseBitmap() {
    if (m_pBitmap) {
        m_pBitmap->DeleteObject();
        delete m_pBitmap;
        m_pBitmap = nullptr;
    }
}
