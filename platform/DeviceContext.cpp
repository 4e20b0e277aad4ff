#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/FontTable.h"
#include "platform/Gdi.h"
#include "platform/QtText.h"
#include "platform/ShapedText.h"

using platform::ToQt;

namespace {

// Offscreen and under Xvfb the logical resolution is 96 dpi, as on a standard Windows screen.
constexpr int kDefaultDpi = 96;
const QColor kTextColor = Qt::black;
const QColor kTextBackground = Qt::white;
constexpr COLORREF kDefaultBrushColor = RGB(255, 255, 255);

int ScreenDpiY() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return kDefaultDpi;
}

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Text of the scripts that need it is shaped; all other text keeps the plain sum of whole-pixel
// advances that Windows gives.
std::shared_ptr<const platform::ShapedLine> ShapedIfNeeded(const QString& text, const QFont& font,
                                                           QPaintDevice* device) {
    return platform::NeedsShaping(text) ? platform::Shape(text, font, device) : nullptr;
}

QRect ToQRect(const RECT& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// A text in a font on a device of a given resolution: all that its extent depends on.
struct ExtentKey {
    QFont font;
    int dpiY;
    QString text;
    bool operator==(const ExtentKey&) const = default;
};

size_t qHash(const ExtentKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.dpiY, key.text);
}

// A text's cell: its advance and the font's height.
QSize TextExtent(const QFont& font, const QPaintDevice* device, const QString& text) {
    static platform::FontTable<ExtentKey, QSize> extents(4096);
    return extents.Find(ExtentKey{font, device ? device->logicalDpiY() : 0, text}, [&] {
        const QFontMetrics metrics(font, device);
        return QSize(metrics.horizontalAdvance(text), metrics.height());
    });
}

// The cell of a text drawn in a font: a shaped line's own advance, else the remembered extent.
QSize CellOf(const QString& text, const QFont& font, const QPaintDevice* device,
             const platform::ShapedLine* shaped) {
    if (shaped)
        return QSize(shaped->Width(), QFontMetrics(font, device).height());
    return TextExtent(font, device, text);
}

// The pixels under a painter when they may be written directly: an image in the screen's
// format that shares its pixels with no other image, with no scale or clip in between.
QImage* DirectPixels(QPaintDevice* device, const QPainter& painter) {
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 || !image->isDetached() ||
        !painter.transform().isIdentity() || painter.hasClipping())
        return nullptr;
    return image;
}

// A one-pixel frame written into the pixels, as much of it as lies on them. A painter fills a
// column one scan line at a time, which costs a repaint of a page as much as its caption.
void WriteFrame(QImage& image, const QRect& box, QRgb value) {
    const QRect visible = box & image.rect();
    if (visible.isEmpty())
        return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto line = [bits, stride](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    for (const int y : {box.top(), box.bottom()})
        if (y >= visible.top() && y <= visible.bottom())
            std::fill(line(y) + visible.left(), line(y) + visible.right() + 1, value);
    for (const int x : {box.left(), box.right()})
        if (x >= visible.left() && x <= visible.right())
            for (int y = visible.top(); y <= visible.bottom(); ++y)
                line(y)[x] = value;
}

} // namespace

struct CDC::State {
    // What the painter paints on: the window, image or printer given at construction, or for
    // a memory DC the pixels of the selected bitmap.
    QPaintDevice* device = nullptr;
    std::unique_ptr<QPainter> painter;
    CWnd* window = nullptr;
    double scale = 1.0;
    // The page drawn on part of the sheet, in units; empty for the whole sheet.
    QSize page;
    bool memory = false;
    int memoryDpiY = kDefaultDpi;
    int stretchMode = BLACKONWHITE;

    // What a fresh DC has selected: the default font, a white brush and no pixels.
    CFont defaultFont;
    CBrush defaultBrush{kDefaultBrushColor};
    CBitmap defaultBitmap;
    CFont* font = &defaultFont;
    CBrush* brush = &defaultBrush;
    CBitmap* bitmap = &defaultBitmap;
};

CDC::CDC() : m_state(std::make_unique<State>()) {}

CDC::CDC(QPaintDevice* device, CWnd* window, double scale) : CDC() {
    m_state->window = window;
    m_state->scale = scale > 0 ? scale : 1.0;
    OpenPainter(device);
}

CDC::~CDC() {
    DeleteDC();
}

void CDC::OpenPainter(QPaintDevice* device) {
    ClosePainter();
    if (!device || device->width() <= 0 || device->height() <= 0)
        return;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device))
        return;
    if (m_state->scale != 1.0)
        painter->scale(m_state->scale, m_state->scale);
    m_state->device = device;
    m_state->painter = std::move(painter);
}

int CDC::EndDoc() {
    const bool ended = m_state->painter && m_state->painter->end();
    ClosePainter();
    return ended ? 1 : 0;
}

void CDC::ClosePainter() {
    if (m_state->painter && m_state->painter->isActive())
        m_state->painter->end();
    m_state->painter.reset();
    m_state->device = nullptr;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (m_state->device || m_state->memory)
        return FALSE;
    m_state->memory = true;
    m_state->memoryDpiY = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : ScreenDpiY();
    return TRUE;
}

BOOL CDC::DeleteDC() {
    const bool had = m_state->device || m_state->memory;
    ReleaseBitmap();
    ClosePainter();
    m_state->memory = false;
    m_state->window = nullptr;
    m_state->stretchMode = BLACKONWHITE;
    m_state->font = &m_state->defaultFont;
    m_state->brush = &m_state->defaultBrush;
    return had ? TRUE : FALSE;
}

// ---- Selection ----

CFont* CDC::SelectObject(CFont* font) {
    if (!font)
        return nullptr;
    CFont* previous = m_state->font;
    m_state->font = font;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush)
        return nullptr;
    CBrush* previous = m_state->brush;
    m_state->brush = brush;
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap || !m_state->memory)
        return nullptr;
    if (bitmap->m_pSelectedInto && bitmap->m_pSelectedInto != this)
        return nullptr;
    CBitmap* previous = m_state->bitmap;
    ReleaseBitmap();
    m_state->bitmap = bitmap;
    if (bitmap != &m_state->defaultBitmap)
        bitmap->m_pSelectedInto = this;
    // A bitmap without pixels leaves the DC without a painter, so every drawing call on it
    // draws nothing and copies from it copy nothing.
    if (bitmap->HasObject())
        OpenPainter(bitmap->Image());
    return previous;
}

void CDC::ReleaseBitmap() {
    if (!m_state->memory)
        return;
    ClosePainter();
    if (m_state->bitmap != &m_state->defaultBitmap)
        m_state->bitmap->m_pSelectedInto = nullptr;
    m_state->bitmap = &m_state->defaultBitmap;
}

QFont CDC::CurrentFont() const {
    const QFont* font = m_state->font->Font();
    return font ? *font : QFont();
}

// ---- Text ----

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return TextOut(x, y, text.GetString(), text.GetLength());
}

BOOL CDC::TextOut(int x, int y, const char* text, int length) {
    if (!text || length < 0)
        return FALSE;
    QPainter* painter = m_state->painter.get();
    if (!painter)
        return FALSE;
    const QString string = ToQt(text, length);
    const QFont font = CurrentFont();
    const std::shared_ptr<const platform::ShapedLine> shaped =
        ShapedIfNeeded(string, font, m_state->device);
    const int baseline = y + QFontMetrics(font, m_state->device).ascent();
    // Opaque mode: the whole text cell is filled with the background colour first.
    painter->fillRect(QRect(QPoint(x, y), CellOf(string, font, m_state->device, shaped.get())),
                      kTextBackground);
    painter->setPen(kTextColor);
    if (shaped) {
        shaped->Draw(painter, x, baseline);
    } else {
        // A painter given a font anew looks its glyphs up anew; a caption's words mostly share one.
        if (painter->font() != font)
            painter->setFont(font);
        painter->drawText(x, baseline, string);
    }
    return TRUE;
}

CSize CDC::GetTextExtent(const CString& text) const {
    SIZE size{0, 0};
    GetTextExtentPoint32(text.GetString(), text.GetLength(), &size);
    return CSize(size);
}

BOOL CDC::GetTextExtentPoint32(const char* text, int length, SIZE* size) const {
    if (!text || length < 0 || !size)
        return FALSE;
    const QFont font = CurrentFont();
    const QString string = ToQt(text, length);
    const std::shared_ptr<const platform::ShapedLine> shaped =
        ShapedIfNeeded(string, font, m_state->device);
    const QSize cell = CellOf(string, font, m_state->device, shaped.get());
    size->cx = cell.width();
    size->cy = cell.height();
    return TRUE;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!tm)
        return FALSE;
    const QFont font = CurrentFont();
    const QFontMetrics metrics(font, m_state->device);
    *tm = TEXTMETRIC{};
    tm->tmHeight = metrics.height();
    tm->tmAscent = metrics.ascent();
    tm->tmDescent = metrics.descent();
    const int em = font.pixelSize() > 0 ? font.pixelSize() : metrics.height();
    tm->tmInternalLeading = qMax(0, tm->tmHeight - em);
    tm->tmExternalLeading = qMax(0, metrics.leading());
    tm->tmAveCharWidth = metrics.averageCharWidth();
    tm->tmMaxCharWidth = metrics.maxWidth();
    tm->tmWeight = font.weight();
    return TRUE;
}

// ---- Blocks ----

const QImage* CDC::SourceImage() const {
    if (!m_state->device)
        return nullptr;
    if (m_state->memory)
        return m_state->bitmap->Image();
    if (m_state->device->devType() == QInternal::Image)
        return static_cast<const QImage*>(m_state->device);
    return nullptr;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                 DWORD rop) {
    QPainter* painter = m_state->painter.get();
    const QImage* image = source ? source->SourceImage() : nullptr;
    if (rop != SRCCOPY || !painter || !image)
        return FALSE;
    // Only the part of the source rectangle that lies on the source pixels is copied.
    const QRect wanted(xSource, ySource, width, height);
    const QRect from = wanted & image->rect();
    if (from.isEmpty())
        return TRUE;
    const QPoint to(x + from.left() - xSource, y + from.top() - ySource);
    if (source == this) {
        painter->drawImage(to, image->copy(from));
        return TRUE;
    }
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(to, *image, from);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                     int sourceWidth, int sourceHeight, DWORD rop) {
    QPainter* painter = m_state->painter.get();
    const QImage* image = source ? source->SourceImage() : nullptr;
    const QRect from(xSource, ySource, sourceWidth, sourceHeight);
    if (rop != SRCCOPY || !painter || !image || width <= 0 || height <= 0 || from.isEmpty() ||
        !image->rect().contains(from))
        return FALSE;
    // Qt's smooth scaling of a 32-bit picture to a smaller size averages the area each
    // destination pixel covers, which is what halftoning gives.
    const Qt::TransformationMode mode =
        m_state->stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
    const QImage part = from == image->rect() ? *image : image->copy(from);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    const double scale = m_state->scale;
    if (scale == 1.0) {
        painter->drawImage(QPoint(x, y), part.scaled(width, height, Qt::IgnoreAspectRatio, mode));
    } else {
        // A device finer than the units (a printer) gets the picture at its own pixels, or at
        // the source's when the source has fewer.
        const QSize device(static_cast<int>(std::lround(width * scale)),
                           static_cast<int>(std::lround(height * scale)));
        const QImage fine = device.width() < part.width() && device.height() < part.height()
                                ? part.scaled(device, Qt::IgnoreAspectRatio, mode)
                                : part;
        painter->drawImage(QRectF(x, y, width, height), fine);
    }
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

int CDC::SetStretchBltMode(int mode) {
    return std::exchange(m_state->stretchMode, mode);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    QPainter* painter = m_state->painter.get();
    if (!painter || !rect || !brush || !brush->HasObject())
        return;
    const QRect box = ToQRect(*rect);
    if (box.isEmpty())
        return;
    const QColor color = ToQColor(brush->Color());
    if (QImage* pixels = DirectPixels(m_state->device, *painter)) {
        WriteFrame(*pixels, box, color.rgb());
        return;
    }
    painter->fillRect(QRect(box.left(), box.top(), box.width(), 1), color);
    painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), color);
    painter->fillRect(QRect(box.left(), box.top(), 1, box.height()), color);
    painter->fillRect(QRect(box.right(), box.top(), 1, box.height()), color);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    QPainter* painter = m_state->painter.get();
    if (rop != PATCOPY || !painter)
        return FALSE;
    if (width > 0 && height > 0 && m_state->brush->HasObject())
        painter->fillRect(QRect(x, y, width, height), ToQColor(m_state->brush->Color()));
    return TRUE;
}

// ---- Device ----

int CDC::GetClipBox(RECT* rect) const {
    if (!rect)
        return 0;
    *rect = RECT{0, 0, 0, 0};
    QPainter* painter = m_state->painter.get();
    if (!painter)
        return NULLREGION;
    QRect box(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES));
    if (painter->hasClipping()) {
        box &= painter->clipBoundingRect().toAlignedRect();
    } else if (const QPaintEngine* engine = painter->paintEngine();
               engine && !engine->systemClip().isEmpty()) {
        // A widget being painted: its update region, in device pixels.
        const QRectF update = engine->systemClip().boundingRect();
        const double scale = m_state->scale;
        box &= QRectF(update.topLeft() / scale, update.size() / scale).toAlignedRect();
    }
    if (box.isEmpty())
        return NULLREGION;
    *rect = RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    return SIMPLEREGION;
}

int CDC::GetDeviceCaps(int index) const {
    const State& state = *m_state;
    if (state.memory) {
        const QImage* image = state.bitmap->Image();
        switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return state.memoryDpiY;
        case HORZRES:
            return image ? image->width() : 0;
        case VERTRES:
            return image ? image->height() : 0;
        }
        return 0;
    }
    const QPaintDevice* device = state.device;
    if (!device)
        return index == LOGPIXELSX || index == LOGPIXELSY ? ScreenDpiY() : 0;
    if (!state.page.isEmpty() && (index == HORZRES || index == VERTRES))
        return index == HORZRES ? state.page.width() : state.page.height();
    switch (index) {
    case LOGPIXELSX:
        return static_cast<int>(std::lround(device->logicalDpiX() / state.scale));
    case LOGPIXELSY:
        return static_cast<int>(std::lround(device->logicalDpiY() / state.scale));
    case HORZRES:
        return static_cast<int>(device->width() / state.scale);
    case VERTRES:
        return static_cast<int>(device->height() / state.scale);
    }
    return 0;
}

void CDC::SetPageArea(const CRect& area, const CSize& page) {
    QPainter* painter = m_state->painter.get();
    if (!painter)
        return;
    painter->resetTransform();
    painter->scale(m_state->scale, m_state->scale);
    painter->setClipping(false);
    m_state->page = QSize();
    const QRect box = ToQRect(area);
    if (box.isEmpty() || page.cx <= 0 || page.cy <= 0)
        return;
    const double zoom = std::min(static_cast<double>(box.width()) / page.cx,
                                 static_cast<double>(box.height()) / page.cy);
    painter->translate(box.left(), box.top());
    painter->scale(zoom, zoom);
    painter->setClipRect(QRect(0, 0, page.cx, page.cy));
    m_state->page = QSize(page.cx, page.cy);
}

CWnd* CDC::GetWindow() const {
    return m_state->window;
}

BOOL CDC::IsPrinting() const {
    return m_state->device && m_state->device->devType() == QInternal::Printer;
}

QPainter* CDC::Painter() const {
    return m_state->painter.get();
}
