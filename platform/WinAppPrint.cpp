/*
 * Lets the user choose the printer settings in a dialog, unless an installed modal responder
 * answers in its place.
 */
#include <QPrinter>

#include "platform/Modal.h"
#include "platform/ModalWindow.h"
#include "platform/Print.h"
#include "platform/PrintSetupDialog.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

void CWinApp::OnFilePrintSetup() {
    // Declared before the dialog, which works on it by reference, so that it is destroyed after
    // it; info holds only a raw pointer.
    const std::unique_ptr<QPrinter> printer = platform::NewPrinter();
    CPrintInfo info;
    info.m_bSetup = TRUE;
    info.m_pPrinter = printer.get();
    if (platform::ModalResponder* responder = platform::CurrentModalResponder()) {
        CString unused;
        if (responder->Printing(info, unused) != platform::ModalResponder::kRunRealDialog)
            return;
    }
    // OK keeps the printer, paper and orientation chosen for the rest of the run.
    platform::PrintSetupDialog dialog(*printer, m_pMainWnd ? m_pMainWnd->Widget() : nullptr);
    platform::GiveDialogFrame(dialog);
    platform::RunModal(dialog);
}
