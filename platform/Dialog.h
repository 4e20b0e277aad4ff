#pragma once
// Modal dialogs built from a dialog template: positions in dialog units, mapped through the
// dialog's font; OK and Enter end it with IDOK, Cancel, Escape and the close box with IDCANCEL.
// The data exchange moves member values into the items when the dialog opens and back out on OK.

#include <memory>
#include <vector>

#include "platform/Wnd.h"

class CDataExchange;

constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
class QSize;
namespace platform {
struct DialogControl;
}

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

    // A check box's state, BST_CHECKED or BST_UNCHECKED; nothing for an item that is none.
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;

    // Runs DoDataExchange: out of the items into the members when `saveAndValidate`, else
    // from the members into the items.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* exchange);
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentOwner;
    int m_nModalResult = IDCANCEL;

private:
    // One item of the template, `size` pixels large, in the dialog's window.
    QWidget* CreateControl(const platform::DialogControl& control, const QSize& size,
                           QWidget* dialog);
    // Gives the focus to the first item with a tab stop, selecting an edit box's text.
    void FocusFirstTabStop();

    std::vector<std::unique_ptr<CWnd>> m_items; // the items that have an id
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Exchanges `value` with the text of the dialog's item `id`; nothing when there is no such item.
void DDX_Text(CDataExchange* exchange, int id, CString& value);
