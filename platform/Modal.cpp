/*
 * Decides who answers a modal moment and holds the state for it: the installed responders, the
 * message-box window and the unattended flag. AfxMessageBox tries standard error first in an
 * unattended run, then the current responder, then the window, and last standard error again.
 */
#include "platform/Modal.h"

#include <cstdio>

#include "platform/Dialog.h"
#include "platform/Print.h"

namespace platform {
namespace {
// Not owned: whoever installs a responder keeps it alive until another replaces it.
ModalResponder* g_responder = nullptr;
MessageBoxWindow g_messageBoxWindow = nullptr;
bool g_unattended = false;
thread_local ModalResponder* t_threadResponder = nullptr;
} // namespace

void SetUnattended(bool unattended) {
    g_unattended = unattended;
}

bool IsUnattended() {
    return g_unattended;
}

void SetMessageBoxWindow(MessageBoxWindow show) {
    g_messageBoxWindow = show;
}

// Not pure, unlike MessageBox and FileDialog, so a responder that doesn't override it lets the
// real dialog appear.
int ModalResponder::Dialog(CDialog&) {
    return kRunRealDialog;
}
int ModalResponder::Printing(CPrintInfo&, CString&) {
    return kRunRealDialog;
}

int RecordingResponder::Dialog(CDialog& dialog) {
    dialogs.push_back(dialog.GetTemplateId());
    return dialogAnswer;
}

int RecordingResponder::Printing(CPrintInfo& info, CString& pdfFile) {
    printJobs.push_back({info.m_bDirect != 0, info.m_bPreview != 0, info.m_bSetup != 0});
    pdfFile = printFile;
    // A setup, a preview or a refused job leaves the caller's range and pages as they were.
    if (printAnswer == IDOK && !info.m_bSetup && !info.m_bPreview) {
        info.m_range = printRange;
        info.m_pages = printPages;
    }
    return printAnswer;
}

ModalResponder* SetModalResponder(ModalResponder* responder) {
    ModalResponder* previous = g_responder;
    g_responder = responder;
    return previous;
}

ModalResponder* CurrentModalResponder() {
    // The thread's own responder wins; the process's serves threads that have none.
    return t_threadResponder ? t_threadResponder : g_responder;
}

ModalResponder* SetThreadModalResponder(ModalResponder* responder) {
    ModalResponder* previous = t_threadResponder;
    t_threadResponder = responder;
    return previous;
}

int RecordingResponder::MessageBox(const CString& text, UINT type) {
    messages.push_back({text, type});
    return (type & MB_YESNO) ? questionAnswer : IDOK;
}

int RecordingResponder::FileDialog(const CFileDialog&, CString& name) {
    ++fileDialogsShown;
    // The request has been counted by now, so a cancelled one shows in fileDialogsShown too.
    if (fileAnswers.empty())
        return IDCANCEL;
    name = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    return IDOK;
}

} // namespace platform

int AfxMessageBox(const char* text, UINT type, UINT) {
    if (platform::IsUnattended()) {
        std::fprintf(stderr, "%s\n", text ? text : "");
        return IDOK;
    }
    if (platform::ModalResponder* responder = platform::CurrentModalResponder()) {
        const int answer = responder->MessageBox(CString(text), type);
        if (answer != platform::ModalResponder::kRunRealDialog)
            return answer;
    }
    // A result of 0 means that no window could be shown, and control falls through to standard
    // error.
    if (platform::g_messageBoxWindow)
        if (const int pressed = platform::g_messageBoxWindow(text, type))
            return pressed;
    // No screen to show it on: the text still reaches the user.
    std::fprintf(stderr, "%s\n", text ? text : "");
    return (type & MB_YESNO) ? IDNO : IDOK;
}
