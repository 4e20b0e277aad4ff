/*
 * Asks for a number given in words and compares the typed digits with it. The constructor fixes
 * the number, the question is built from it when the window opens, and the data exchange carries
 * the answer from its box into the member that OK compares.
 */
#include "view/UnlockDlg.h"

#include "res/ResourceIds.h"
#include "view/ChildLock.h"

namespace {
constexpr const char* kAnswerName = "Number";
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CUnlockDlg, CDialog)
    ON_COMMAND(IDC_UNLOCK_CANCEL, OnCancelButton)
END_MESSAGE_MAP()
// clang-format on

CUnlockDlg::CUnlockDlg(int number) : CDialog(IDD_UNLOCK, nullptr), m_nNumber(number) {}

CString CUnlockDlg::Question() const {
    return CString("Type this number in digits: " + childlock::NumberInWords(m_nNumber));
}

BOOL CUnlockDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString question = Question();
    if (CWnd* text = GetDlgItem(IDC_UNLOCK_QUESTION))
        text->SetWindowText(question.GetString());
    // The answer's box has the focus, so a screen reader says its description with it.
    if (CWnd* answer = GetDlgItem(IDC_UNLOCK_ANSWER))
        answer->SetAccessibleText(kAnswerName, question.GetString());
    return TRUE;
}

void CUnlockDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_UNLOCK_ANSWER, m_strAnswer);
}

// UpdateData has to come first, as it fills m_strAnswer through DoDataExchange. A wrong answer
// closes the window as well, so there is no second try in it.
void CUnlockDlg::OnOK() {
    UpdateData(TRUE);
    EndDialog(childlock::IsAnswer(m_strAnswer, m_nNumber) ? IDOK : IDCANCEL);
}

void CUnlockDlg::OnCancelButton() {
    EndDialog(IDCANCEL);
}
