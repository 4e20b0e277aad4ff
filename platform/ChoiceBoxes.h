#pragma once
// The dialog items that hold a list of texts: a drop-down list to choose one from (CComboBox)
// and a list shown whole (CListBox). Indexes count from 0; -1 is no item, CB_ERR and LB_ERR.

#include "platform/Wnd.h"

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

class CComboBox : public CWnd {
public:
    // The index of the text added at the end.
    int AddString(const char* text);
    int GetCount() const;
    int GetCurSel() const;
    // Selects the item at `index`; CB_ERR for an index outside the list, which selects none.
    int SetCurSel(int index);
    // The index of the first item whose text is `text`, or CB_ERR.
    int FindStringExact(const char* text) const;
    void GetLBText(int index, CString& text) const;
    void ResetContent();

    // For the dialog that makes it from its template.
    QWidget* CreateInDialog(QWidget* dialogWidget, CWnd* dialog, UINT id);
};

class CListBox : public CWnd {
public:
    int AddString(const char* text);
    // The number of items left, or LB_ERR for an index outside the list.
    int DeleteString(int index);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetText(int index, CString& text) const;

    QWidget* CreateInDialog(QWidget* dialogWidget, CWnd* dialog, UINT id);
};
