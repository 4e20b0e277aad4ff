// The bookshelf's whole start-up as a process: the reader's own entry with books of the user's
// own in ~/Books, so that the shelf opens at start, ended the moment the shelf has painted with
// every cover on it (TOVALEEN_PROBE_COVERS of them, read from the cover cache when it is warm).
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "app/NimbrelApp.h"
#include "shelf/BookshelfDlg.h"

namespace {

size_t CoversWanted() {
    const char* covers = std::getenv("TOVALEEN_PROBE_COVERS");
    return covers ? std::strtoul(covers, nullptr, 10) : 0;
}

CBookshelfDlg* ShelfOf(QWidget* window) {
    return window ? dynamic_cast<CBookshelfDlg*>(CWnd::FromWidget(window)) : nullptr;
}

// The run ends once the shelf has painted and every cover is on it, the repaint that a cover
// asks for included; covers of tiles scrolled out of sight ask for none.
class LastCoverPaint : public QObject {
public:
    LastCoverPaint() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { EndWhenDone(); });
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || !object->isWidgetType())
            return false;
        if (CBookshelfDlg* shelf = ShelfOf(static_cast<QWidget*>(object)->window())) {
            m_shelf = shelf;
            if (!m_poll.isActive())
                m_poll.start(1); // the event loop runs by now
        }
        return false;
    }

private:
    void EndWhenDone() {
        if (ShelfOf(QApplication::activeModalWidget()) != m_shelf ||
            m_shelf->CoversRead() < CoversWanted())
            return;
        QCoreApplication::processEvents(); // the last covers' repaint
        std::_Exit(0);
    }

    QTimer m_poll;                    // runs from the shelf's first paint
    CBookshelfDlg* m_shelf = nullptr; // the shelf that painted
};

void WatchForTheLastCover() {
    qApp->installEventFilter(new LastCoverPaint);
}
Q_COREAPP_STARTUP_FUNCTION(WatchForTheLastCover)

} // namespace

CNimbrelApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
