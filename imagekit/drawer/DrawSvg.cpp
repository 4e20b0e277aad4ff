// The SVG drawer: an SVG on standard input drawn on white, as a PNG on standard output. Qt
// SVG's drawing can't be stopped once it has begun, so the image kit runs it in a process of
// its own (this one), which it ends when the drawing takes too long or too much memory.
// On failure the reason is one line on standard error, and the exit status 1.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>
#include <unistd.h>

#include "imagekit/ImageKit.h"
#include "platform/QtDiagnostics.h"

namespace {

// The size an SVG is drawn at: its own, or its view box's, no longer than the bound.
QSize DrawnSize(const QSvgRenderer& renderer) {
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    const double longer = std::max(size.width(), size.height());
    if (longer > imagekit::kMaxConvertedSide)
        size *= imagekit::kMaxConvertedSide / longer;
    return QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
}

QByteArray ReadAll(int fd) {
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0)
            bytes.append(chunk, got);
        else if (got == 0 || errno != EINTR)
            return bytes;
    }
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

int Refuse(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 1;
}

int Draw(int argc, char** argv) {
    // An SVG's text needs fonts, which need Qt's GUI layer; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::KeepQtDiagnosticsQuiet();
    QGuiApplication application(argc, argv);
    const QByteArray data = ReadAll(STDIN_FILENO);
    QSvgRenderer renderer(data);
    const QSize size = renderer.isValid() ? DrawnSize(renderer) : QSize();
    if (size.isEmpty())
        return Refuse("not a readable SVG picture");
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end(); // before the image is written
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG"))
        return Refuse("the picture could not be written as PNG");
    return WriteAll(STDOUT_FILENO, png) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Draw(argc, argv);
    } catch (const std::bad_alloc&) {
        return Refuse("the SVG needs more memory to draw than it may have");
    }
}
