#include "view/FeedbackDlg.h"

#include "res/ResourceIds.h"

namespace {
constexpr const char* kNoComments = "No Comments";
}

// clang-format off
BEGIN_MESSAGE_MAP(CFeedbackDlg, CDialog)
END_MESSAGE_MAP()
// clang-format on

CFeedbackDlg::CFeedbackDlg() : CDialog(IDD_FEEDBACK, nullptr) {}

CFeedbackDlg::~CFeedbackDlg() = default;

void CFeedbackDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_COMMENTS, m_strComment);
}

BOOL CFeedbackDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strComment = kNoComments;
    if (CWnd* comments = GetDlgItem(IDC_COMMENTS))
        comments->SetWindowText(m_strComment.GetString());
    // The dialog gives the focus to the comment box with its whole text selected, so that
    // typing replaces "No Comments".
    return TRUE;
}
