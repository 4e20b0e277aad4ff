#include "platform/ModalWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>

#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

namespace platform {

void GiveDialogFrame(QWidget& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (auto* withGrip = qobject_cast<QDialog*>(&dialog))
        withGrip->setSizeGripEnabled(false);
    // A message box sizes itself to its text and fixes that size on its own.
    if (qobject_cast<QMessageBox*>(&dialog))
        return;
    if (QLayout* layout = dialog.layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* ModalOwner() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->Widget() : nullptr;
}

int RunModal(QDialog& dialog) {
    QPointer<QWidget> owner =
        dialog.parentWidget() ? dialog.parentWidget()->window() : ModalOwner();
    const int result = dialog.exec();
    if (!owner || !owner->isVisible())
        return result;
    owner->activateWindow();
    // The activation the window manager reports may come late or, without one, never: the
    // owner is told at once.
    if (CWnd* wnd = CWnd::FromWidget(owner))
        wnd->SendMessage(WM_ACTIVATE, WA_ACTIVE);
    return result;
}

} // namespace platform
