// The reader's whole start-up as a process: the program's own entry, ended the moment its
// reading view has painted for the first time.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdlib>

#include "app/NimbrelApp.h"
#include "view/NimbrelView.h"

namespace {

class FirstViewPaint : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType() &&
            dynamic_cast<CNimbrelView*>(CWnd::FromWidget(static_cast<QWidget*>(object)))) {
            object->event(event); // the paint itself counts
            std::_Exit(0);
        }
        return false;
    }
};

// Watches from the moment the Qt application exists, before the reader's start-up runs.
void WatchForFirstViewPaint() {
    qApp->installEventFilter(new FirstViewPaint);
}
Q_COREAPP_STARTUP_FUNCTION(WatchForFirstViewPaint)

} // namespace

CNimbrelApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
