#include "platform/Modal.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "platform/Dialog.h"
#include "platform/ModalWindow.h"
#include "platform/Print.h"
#include "platform/QtText.h"

using platform::ToQt;

namespace platform {
namespace {
ModalResponder* g_responder = nullptr;
}

int ModalResponder::Dialog(CDialog&) { return kRunRealDialog; }
int ModalResponder::Printing(const CPrintInfo&, CString&) { return kRunRealDialog; }

int RecordingResponder::Dialog(CDialog& dialog) {
    dialogs.push_back(dialog.GetTemplateId());
    return dialogAnswer;
}

int RecordingResponder::Printing(const CPrintInfo& info, CString& pdfFile) {
    printJobs.push_back({info.m_bDirect != 0, info.m_bPreview != 0, info.m_bSetup != 0});
    pdfFile = printFile;
    return printAnswer;
}

ModalResponder* SetModalResponder(ModalResponder* responder) {
    ModalResponder* previous = g_responder;
    g_responder = responder;
    return previous;
}

ModalResponder* CurrentModalResponder() { return g_responder; }

int RecordingResponder::MessageBox(const CString& text, UINT type) {
    messages.push_back({text, type});
    return IDOK;
}

int RecordingResponder::FileDialog(const CFileDialog&, CString& name) {
    ++fileDialogsShown;
    if (fileAnswers.empty())
        return IDCANCEL;
    name = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    return IDOK;
}

} // namespace platform

int AfxMessageBox(const char* text, UINT type, UINT) {
    if (platform::ModalResponder* responder = platform::CurrentModalResponder()) {
        const int answer = responder->MessageBox(CString(text), type);
        if (answer != platform::ModalResponder::kRunRealDialog)
            return answer;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No screen to show it on: the text still reaches the user.
        std::fprintf(stderr, "%s\n", text ? text : "");
        return IDOK;
    }
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), ToQt(text),
                    QMessageBox::Ok, platform::ModalOwner());
    if ((type & 0xF0) != MB_ICONWARNING)
        box.setIcon(QMessageBox::NoIcon);
    platform::GiveDialogFrame(box);
    platform::RunModal(box);
    return IDOK;
}
