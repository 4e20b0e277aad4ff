#include "platform/Gdi.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <array>
#include <cstring>
#include <optional>

#include "platform/QtText.h"

using platform::ToQt;

// ---- CBitmap ----

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() {
    ReleaseFromDC();
}

void CBitmap::ReleaseFromDC() {
    if (m_pSelectedInto)
        m_pSelectedInto->ReleaseBitmap();
    m_pSelectedInto = nullptr;
}

BOOL CBitmap::DeleteObject() {
    if (!m_image)
        return FALSE;
    ReleaseFromDC();
    m_image.reset();
    return TRUE;
}

bool CBitmap::HasObject() const {
    return m_image && !m_image->isNull();
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    if (width <= 0 || height <= 0)
        return FALSE;
    // QImage checks the size product itself and comes out null when it cannot allocate.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    image.fill(Qt::black);
    SetImage(image);
    return TRUE;
}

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
    ReleaseFromDC();
    m_image = std::make_unique<QImage>(image.format() == QImage::Format_RGB32
                                           ? image
                                           : image.convertToFormat(QImage::Format_RGB32));
}

// ---- CFont ----

namespace {

// Faces the program asks for that are not installed here, and what stands in for them: the
// metric-compatible family, at the heaviest weight the family has when the face is a heavy cut.
struct FaceSubstitute {
    const char* face;
    const char* family;
    QFont::Weight weight;
};
constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"Arial", "Liberation Sans", QFont::Normal},
    {"Arial Black", "Liberation Sans", QFont::Black},
};

// The families that stand for a face here and the weight to ask them at: the face itself where
// it is installed, else its stand-in. A stand-in is asked for by its own name, as a name the font
// database lacks makes Qt work out that name's whole fallback list before it tries a substitute;
// it is named twice, so that it stays the first fallback for every script, as a substitute is.
// Found out once per face: asking the database is slow, and fonts are made on every paint.
struct InstalledFace {
    QStringList families;
    QFont::Weight weight;
};

InstalledFace FaceOnThisSystem(const char* face) {
    static std::array<std::optional<InstalledFace>, std::size(kFaceSubstitutes)> known;
    for (size_t i = 0; i < std::size(kFaceSubstitutes); ++i) {
        const FaceSubstitute& substitute = kFaceSubstitutes[i];
        if (std::strcmp(substitute.face, face) != 0)
            continue;
        if (!known[i])
            known[i] = QFontDatabase::hasFamily(substitute.face)
                           ? InstalledFace{{ToQt(substitute.face)}, QFont::Normal}
                           : InstalledFace{{ToQt(substitute.family), ToQt(substitute.family)},
                                           substitute.weight};
        return *known[i];
    }
    return {{ToQt(face)}, QFont::Normal};
}

} // namespace

CFont::CFont() = default;
CFont::~CFont() = default;

BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName, CDC* pDC) {
    if (m_font || !faceName || pointSizeTenths <= 0)
        return FALSE;
    CDC screen;
    if (!pDC) {
        screen.CreateCompatibleDC(nullptr);
        pDC = &screen;
    }
    // Windows rounds the em height of a point size to the nearest pixel this way.
    const int dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const int pixels = (pointSizeTenths * dpiY + 360) / 720;
    const InstalledFace face = FaceOnThisSystem(faceName);
    auto font = std::make_unique<QFont>();
    font->setFamilies(face.families);
    font->setPixelSize(pixels > 0 ? pixels : 1);
    font->setWeight(face.weight);
    // Text extents on Windows are plain sums of whole-pixel advances, without kerning or
    // ligatures; full hinting gives whole-pixel advances here too.
    font->setKerning(false);
    font->setStyleStrategy(QFont::PreferNoShaping);
    font->setHintingPreference(QFont::PreferFullHinting);
    m_font = std::move(font);
    return TRUE;
}

BOOL CFont::DeleteObject() {
    if (!m_font)
        return FALSE;
    m_font.reset();
    return TRUE;
}

bool CFont::HasObject() const {
    return m_font != nullptr;
}

// ---- CBrush ----

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (m_bHasColor)
        return FALSE;
    m_color = color;
    m_bHasColor = true;
    return TRUE;
}

BOOL CBrush::DeleteObject() {
    if (!m_bHasColor)
        return FALSE;
    m_bHasColor = false;
    m_color = 0;
    return TRUE;
}
