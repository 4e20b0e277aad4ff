// The floor of a whole start-up: a process that shows a bare Qt main window of the reader's
// size and ends the moment that window has painted. With --text the window also draws one
// line in the default font, which adds what any window showing text pays for its fonts.
#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <cstdlib>
#include <cstring>

namespace {
class PaintedWindow : public QMainWindow {
public:
    explicit PaintedWindow(bool withText) : m_withText(withText) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        if (m_withText)
            QPainter(this).drawText(width() / 2, height() / 2, QStringLiteral("No book loaded"));
        std::_Exit(0);
    }

private:
    bool m_withText;
};
} // namespace

int main(int argc, char** argv) {
    const bool withText = argc > 1 && !std::strcmp(argv[1], "--text");
    QApplication application(argc, argv);
    PaintedWindow window(withText);
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
