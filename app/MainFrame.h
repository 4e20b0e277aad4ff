#pragma once
// The main frame: the title banner, menus, accelerators, toolbar and status bar around the view.

#include "platform/ControlBar.h"
#include "platform/FrameWnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame() = default;
    ~CMainFrame() override = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Escape ends full screen.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Goes full screen at start-up when the settings keep it so.
    void ShowStoredFullScreen();

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnViewFullScreen();
    void OnUpdateViewFullScreen(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // Full screen on or off: the window, its bars and the view's scale; stored for the next
    // start.
    void SetFullScreen(BOOL fullScreen);

    // Which bars showed before full screen hid them.
    BOOL m_bToolBarShown = TRUE;
    BOOL m_bStatusBarShown = TRUE;
};
