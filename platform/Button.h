#pragma once
// A push button: a child window that sends its id to its parent as a command when clicked.

#include "platform/Wnd.h"

constexpr UINT BN_CLICKED = 0;

class CButton : public CWnd {
public:
    CButton() = default;
    ~CButton() override = default;

    // A push button without tab stop; it takes the focus when clicked, and keys it has no use
    // for stop at it.
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    using CWnd::Create;

protected:
    QWidget* CreateWidget(const CREATESTRUCT& cs) override;
};
