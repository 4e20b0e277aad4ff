#pragma once
// The "User Feedback" dialog, from template 133: the reader's comment on the book being left.

#include "platform/Dialog.h"

class CFeedbackDlg : public CDialog {
public:
    // No parent: the main window owns the dialog while it is shown.
    CFeedbackDlg();
    ~CFeedbackDlg() override;

    // Empty until the dialog opens, "No Comments" once it has, the box's text after OK.
    CString m_strComment;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
