/*
 * Decodes picture resources with the program's installed reader and hands them on as Qt images,
 * pixmaps and icons. Failure travels as a null value: a missing reader, an unreadable file or an
 * undecodable picture yields a null image, then a null pixmap, and the outermost caller falls back
 * to Qt's own way of loading. The style class takes the same path for the two tool bar extension
 * arrows and passes other icons on to its base style.
 */
#include "platform/OwnIcons.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QWidget>
#include <memory>
#include <span>
#include <string>

#include "platform/Gdi.h"
#include "platform/Resource.h"

namespace platform {
namespace {

// The picture resource `picture` through the program's reader; null without one.
QImage OwnImage(const QString& picture) {
    const PictureReader read = IconReader();
    if (!read)
        return {};
    QFile file(picture);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The reader gets the raw bytes and, beside them, the path in UTF-8. The bitmap it returns is
    // owned here, so its image is copied out before the bitmap is destroyed on return.
    const std::unique_ptr<CBitmap> bitmap =
        read(std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
             picture.toUtf8().constData());
    return bitmap && bitmap->Image() ? *bitmap->Image() : QImage();
}

QPixmap OwnPixmap(const QString& picture) {
    const QImage image = OwnImage(picture);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// The sizes Qt's common style draws its tool bar extension arrows in, from its own resources.
constexpr const char* kExtensionFolder = ":/qt-project.org/styles/commonstyle/images/";
// Each number is also part of a file name: 16 gives toolbar-ext-h-16.png.
constexpr int kHorizontalSizes[] = {8, 16, 32};
constexpr int kVerticalSizes[] = {5, 10, 20};

class OwnIconsStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                       const QWidget* widget) const override {
        const bool horizontal = standardIcon == SP_ToolBarHorizontalExtensionButton;
        if (horizontal || standardIcon == SP_ToolBarVerticalExtensionButton) {
            // Without a widget the application's direction decides. It matters for the horizontal
            // arrow only; the vertical one has a single set of pictures.
            const bool rightToLeft = (widget ? widget->layoutDirection()
                                             : QApplication::layoutDirection()) == Qt::RightToLeft;
            const QString stem = QLatin1String(kExtensionFolder) +
                                 (horizontal ? (rightToLeft ? QStringLiteral("toolbar-ext-h-rtl-")
                                                            : QStringLiteral("toolbar-ext-h-"))
                                             : QStringLiteral("toolbar-ext-v-"));
            QIcon icon;
            for (const int size : horizontal ? std::span<const int>(kHorizontalSizes)
                                             : std::span<const int>(kVerticalSizes)) {
                const QPixmap pixmap = OwnPixmap(stem + QString::number(size) + ".png");
                // One missing size drops the whole icon in favour of the base style's, so an icon
                // is not left with only some of its sizes.
                if (pixmap.isNull())
                    return QProxyStyle::standardIcon(standardIcon, option, widget);
                icon.addPixmap(pixmap);
            }
            return icon;
        }
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
};

} // namespace

QIcon IconFromResource(const char* picture) {
    const QString path = QString::fromUtf8(picture);
    const QPixmap pixmap = OwnPixmap(path);
    // QIcon(path) leaves the loading to Qt, the fallback when the pixmap is null.
    return pixmap.isNull() ? QIcon(path) : QIcon(pixmap);
}

QImage ImageFromResource(const char* picture) {
    const QString path = QString::fromUtf8(picture);
    const QImage image = OwnImage(path);
    return image.isNull() ? QImage(path) : image;
}

QStyle* StyleWithOwnIcons() {
    // The caller owns the new style until it passes it on, as to QApplication::setStyle, which
    // takes ownership.
    return new OwnIconsStyle;
}

} // namespace platform
