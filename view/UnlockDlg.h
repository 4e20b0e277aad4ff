#pragma once
// The "Unlock" window of Lock for a Child: a number in words, typed as digits. The right
// number ends it with IDOK; any other answer, or Cancel, with IDCANCEL.

#include "platform/Dialog.h"

class CUnlockDlg : public CDialog {
public:
    explicit CUnlockDlg(int number);

    int Number() const { return m_nNumber; }
    // The question as the window shows it.
    CString Question() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    // Escape and the close box: the key that opened the window may still be held, or repeat.
    void OnCancel() override {}
    void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    int m_nNumber;
    CString m_strAnswer;
};
