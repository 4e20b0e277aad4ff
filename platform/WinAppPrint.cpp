#include <QPageSetupDialog>
#include <QPrinter>

#include "platform/Modal.h"
#include "platform/Print.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

void CWinApp::OnFilePrintSetup() {
    CPrintInfo info;
    info.m_bSetup = TRUE;
    info.m_pPrinter = &platform::AppPrinter();
    if (platform::ModalResponder* responder = platform::CurrentModalResponder()) {
        CString unused;
        if (responder->Printing(info, unused) != platform::ModalResponder::kRunRealDialog)
            return;
    }
    QPageSetupDialog dialog(info.m_pPrinter, m_pMainWnd ? m_pMainWnd->Widget() : nullptr);
    dialog.exec();
}
