#pragma once
// Modal dialogs built from a dialog template: positions in dialog units, mapped through the
// dialog's font; OK and Enter end it with IDOK, Cancel, Escape and the close box with IDCANCEL.

#include "platform/Wnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Shows the dialog and returns how it ended (IDOK, IDCANCEL); goes through the modal seam.
    virtual int DoModal();
    void EndDialog(int result);
    UINT GetTemplateId() const { return m_nIDTemplate; }

    // For the platform and widget tests: builds the dialog's window from its template,
    // without showing it. Null when the template is unknown.
    QWidget* BuildWindow();
    // The size of one dialog unit's base: average character width and height in pixels of
    // the template's font.
    static CSize DialogBaseUnits(int pointSize, const char* face);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* exchange);
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentOwner;
    int m_nModalResult = IDCANCEL;
};

class CDataExchange {
public:
    BOOL m_bSaveAndValidate = FALSE;
};
