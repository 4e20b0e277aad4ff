#include "platform/LostScreen.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QWidget>

#include "platform/WinApp.h"
#include "platform/Wnd.h"

#if TOVALEEN_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform {
namespace {

#if TOVALEEN_HAVE_XCB
// Qt selects the structure events of its top-level windows, so the X server reports their
// destruction to it; Qt itself goes on as if the window were there.
class MainWindowWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        CWinApp* app = AfxGetApp();
        const QWidget* main = app && app->m_pMainWnd ? app->m_pMainWnd->Widget() : nullptr;
        // A window the program replaces itself (full screen may) has another id by now.
        if (main && main->internalWinId() == destroyed->window)
            app->EndWithoutScreen(false);
        return false;
    }
};
#endif

} // namespace

void WatchForLostScreen() {
#if TOVALEEN_HAVE_XCB
    static MainWindowWatch watch;
    static bool installed = false;
    if (!installed && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QCoreApplication::instance()->installNativeEventFilter(&watch);
        installed = true;
    }
#endif
}

void CancelModalWindows() {
    // Each one ended uncovers the one it was opened from; a bound keeps a window that won't
    // go from holding the program.
    constexpr int kMostNested = 64;
    for (int ended = 0; ended < kMostNested; ++ended) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->hide();
    }
}

} // namespace platform
