#include <QApplication>
#include <QMessageBox>

#include "platform/Modal.h"
#include "platform/ModalWindow.h"
#include "platform/QtText.h"

namespace platform {

bool ShowMessageBoxWindow(const char* text, UINT type) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), ToQt(text),
                    QMessageBox::Ok, ModalOwner());
    if ((type & 0xF0) != MB_ICONWARNING)
        box.setIcon(QMessageBox::NoIcon);
    GiveDialogFrame(box);
    RunModal(box);
    return true;
}

} // namespace platform
