/*
 * Shows a message box as a modal Qt window and translates the pressed button to its ID constant; 0
 * makes AfxMessageBox fall back to standard error.
 */
#include <QApplication>
#include <QMessageBox>

#include "platform/Modal.h"
#include "platform/ModalWindow.h"
#include "platform/QtText.h"

namespace platform {

namespace {
// The icon is one value in these bits, so it is compared whole after masking.
constexpr UINT kIconMask = 0xF0;
}

int ShowMessageBoxWindow(const char* text, UINT type) {
    // Widgets need a QApplication; a bare QCoreApplication cannot show them.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    const bool question = (type & MB_YESNO) != 0;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), ToQt(text),
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, ModalOwner());
    if ((type & kIconMask) == MB_ICONQUESTION)
        box.setIcon(QMessageBox::Question);
    else if ((type & kIconMask) != MB_ICONWARNING)
        box.setIcon(QMessageBox::NoIcon);
    if (question) {
        // Escape and the close box answer No.
        box.setEscapeButton(QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    }
    GiveDialogFrame(box);
    const int pressed = RunModal(box);
    // However an OK box is closed, the answer is the same.
    if (!question)
        return IDOK;
    return pressed == QMessageBox::Yes ? IDYES : IDNO;
}

} // namespace platform
