/*
 * Runs the About box on the base dialog's behaviour alone, with no message handlers or data
 * exchange added.
 */
#include "app/AboutDlg.h"

#include "res/Resources.h"

// clang-format off
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
// clang-format on

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
}
