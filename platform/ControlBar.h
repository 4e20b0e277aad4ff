#pragma once
// Control bars of a frame: the toolbar and the status bar.

#include <vector>

#include "platform/Wnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
public:
    // The edges the bar may be docked at (CBRS_ALIGN_ flags).
    void EnableDocking(DWORD dockStyle);
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    CFrameWnd* GetFrame() const;

protected:
    DWORD m_dwDockStyle = 0;
    DWORD m_dwStyle = 0;
};

class CToolBar : public CControlBar {
public:
    CToolBar() = default;
    ~CToolBar() override;

    // A toolbar of `parent`: TBSTYLE_FLAT buttons; CBRS_GRIPPER, CBRS_TOOLTIPS, CBRS_FLYBY
    // (status texts on hover) and CBRS_SIZE_DYNAMIC in `style`; `id` names it for the View menu.
    BOOL CreateEx(CFrameWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id);
    // The buttons and their images from toolbar resource `id`.
    BOOL LoadToolBar(UINT id);

    // For the platform and tests: the commands of the buttons in order, 0 for a separator.
    std::vector<UINT> ButtonIds() const;
};

class CStatusBar : public CControlBar {
public:
    CStatusBar() = default;
    ~CStatusBar() override;

    BOOL Create(CFrameWnd* parent, DWORD style, UINT id);
    using CWnd::Create;
    // One pane per id: ID_SEPARATOR is the message pane, other ids name indicators whose
    // text is their string resource while the indicator is on.
    BOOL SetIndicators(const UINT* ids, int count);
    BOOL SetPaneText(int index, const char* text);
    CString GetPaneText(int index) const;
    int CommandToIndex(UINT id) const;

    // Shows `text` in the message pane, or the idle text "Ready" when it is empty.
    void SetMessageText(const CString& text);
    // Reads the lock keys again and updates their panes.
    void RefreshIndicators();

private:
    std::vector<UINT> m_ids;
    std::vector<QWidget*> m_panes;
};
