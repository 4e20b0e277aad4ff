// The device context that GetDC hands out. Qt paints on a widget only inside its paint event,
// so this DC measures on an image of the window's resolution instead; the program uses it for
// text metrics only.
#include <QImage>
#include <QWidget>

#include "platform/Gdi.h"
#include "platform/Wnd.h"

namespace {

QImage MeasuringImage(const QWidget& widget) {
    QImage image(1, 1, QImage::Format_RGB32);
    constexpr double kInchesPerMetre = 39.37007874;
    image.setDotsPerMeterX(static_cast<int>(widget.logicalDpiX() * kInchesPerMetre + 0.5));
    image.setDotsPerMeterY(static_cast<int>(widget.logicalDpiY() * kInchesPerMetre + 0.5));
    image.fill(Qt::white);
    return image;
}

struct ImageHolder {
    QImage image;
};

// The image is a base so it exists before the CDC opens on it and goes after the CDC closes.
class WindowMeasuringDC : private ImageHolder, public CDC {
public:
    WindowMeasuringDC(QWidget& widget, CWnd* window)
        : ImageHolder{MeasuringImage(widget)}, CDC(&image, window) {}
};

} // namespace

CDC* CWnd::GetDC() {
    if (!m_pWidget)
        return nullptr;
    return new WindowMeasuringDC(*m_pWidget, this);
}

int CWnd::ReleaseDC(CDC* pDC) {
    delete pDC;
    return pDC ? 1 : 0;
}
