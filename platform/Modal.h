#pragma once
// The one seam for modal moments: message boxes, the file dialog and dialogs. The program shows
// the real Qt windows; a test or the command-line tool installs a responder that records what
// would have been shown and gives the answer.

#include <vector>

#include "platform/Print.h"
#include "platform/String.h"

class CFileDialog;
class CDialog;

namespace platform {

class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    // A message box with its text and type; returns the button pressed (IDOK), or
    // kRunRealDialog to show the real one.
    virtual int MessageBox(const CString& text, UINT type) = 0;
    // The file dialog: returns IDOK with the name the user typed or picked in `name`
    // (relative names are taken against the working directory; for a dialog with
    // OFN_ALLOWMULTISELECT several names, a line break after each but the last), IDCANCEL, or
    // kRunRealDialog.
    virtual int FileDialog(const CFileDialog& dialog, CString& name) = 0;
    // A modal dialog, already built; return its result, or kRunRealDialog to show the real one.
    virtual int Dialog(CDialog& dialog);

    // The print dialog, or the print preview window (info.m_bPreview), or the start of
    // printing without a dialog (info.m_bDirect). IDOK prints, into `pdfFile` when the
    // responder names one, the pages that info's range then says, as the dialog would have
    // chosen them; IDCANCEL cancels; kRunRealDialog shows the real one.
    virtual int Printing(CPrintInfo& info, CString& pdfFile);

    static constexpr int kRunRealDialog = -2;
};

// Installs a responder (nullptr: the real dialogs again) and returns the previous one.
ModalResponder* SetModalResponder(ModalResponder* responder);
ModalResponder* CurrentModalResponder();
// A responder for the calling thread alone, ahead of the process's (nullptr: none). A thread
// that works beside the windows answers its own message boxes, which it must never show.
ModalResponder* SetThreadModalResponder(ModalResponder* responder);

// Shows a message box (OK, or Yes and No for MB_YESNO) as a window until it is closed and
// returns the button pressed; 0 when there is no screen to show it on. The windowed part of the
// platform installs it when an application is made; a message box that no responder answers
// and no window shows goes to standard error, answered OK (No for a question).
using MessageBoxWindow = int (*)(const char* text, UINT type);
void SetMessageBoxWindow(MessageBoxWindow show);

// A run with nobody at the screen, as a print from the command line is: from now on every
// message box goes to standard error, and every dialog and file dialog is cancelled unseen.
// Printing still asks the responder, so that a test can name the file a job prints into.
void SetUnattended(bool unattended);
bool IsUnattended();

// Records every message box and answers the file dialog from a queue of names; the default
// for the tool and most tests.
class RecordingResponder : public ModalResponder {
public:
    int MessageBox(const CString& text, UINT type) override;
    int FileDialog(const CFileDialog& dialog, CString& name) override;
    // Records the dialog's template id and answers `dialogAnswer`.
    int Dialog(CDialog& dialog) override;
    // Records the job and answers `printAnswer`, printing into `printFile` the pages
    // `printRange` and `printPages` choose.
    int Printing(CPrintInfo& info, CString& pdfFile) override;

    struct Message {
        CString text;
        UINT type;
    };
    std::vector<Message> messages;
    // The answer to a question (MB_YESNO); any other box is answered IDOK.
    int questionAnswer = IDYES;
    // Names the file dialog answers with, first in first out; an empty queue cancels.
    std::vector<CString> fileAnswers;
    int fileDialogsShown = 0;
    std::vector<UINT> dialogs;
    int dialogAnswer = IDOK;
    struct PrintJob {
        bool direct;
        bool preview;
        bool setup;
    };
    std::vector<PrintJob> printJobs;
    int printAnswer = IDCANCEL;
    CString printFile;
    CPrintInfo::Range printRange = CPrintInfo::kCurrentPage;
    std::vector<UINT> printPages;
};

// Installs a responder for the lifetime of a scope.
class ScopedModalResponder {
public:
    explicit ScopedModalResponder(ModalResponder* responder)
        : m_previous(SetModalResponder(responder)) {}
    ~ScopedModalResponder() { SetModalResponder(m_previous); }
    ScopedModalResponder(const ScopedModalResponder&) = delete;
    ScopedModalResponder& operator=(const ScopedModalResponder&) = delete;

private:
    ModalResponder* m_previous;
};

} // namespace platform

// A modal box with the application's name as its title; returns the button pressed.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
