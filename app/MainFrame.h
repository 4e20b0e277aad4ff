#pragma once
// The main frame: the title banner, menus, accelerators, toolbar and status bar around the view.

#include "platform/ControlBar.h"
#include "platform/FrameWnd.h"
#include "view/ChildLock.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame() = default;
    ~CMainFrame() override = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Escape ends full screen; while locked, holding it asks to unlock.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // While locked, only the commands a child may use are routed; the others are greyed.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pExtra, bool probe = false) override;
    // Goes full screen, or locked, at start-up when the settings keep it so.
    void ShowStoredFullScreen();
    BOOL IsLocked() const { return m_bLocked; }
    // For tests: how long Escape is held before the Unlock window opens.
    void SetUnlockHold(UINT milliseconds) { m_nUnlockHold = milliseconds; }

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnViewFullScreen();
    void OnUpdateViewFullScreen(CCmdUI* pCmdUI);
    void OnViewLock();
    void OnUpdateViewLock(CCmdUI* pCmdUI);
    // The window manager's close, Alt+F4 among them, does nothing while locked.
    void OnClose();
    void OnTimer(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // Full screen on or off: the window, its bars and the view's scale; stored for the next
    // start.
    void SetFullScreen(BOOL fullScreen);

    // Lock for a Child on or off, stored for the next start: locking goes full screen,
    // unlocking gives back the window as it was before.
    void SetLocked(BOOL locked);
    // Escape's presses and releases while locked: held long enough, it asks to unlock.
    void FollowEscape(const MSG& message);
    // Escape held while locked: the Unlock window asks for the number.
    void AskToUnlock();
    // Tells the screen reader what the lock just did.
    void PresentLock(const char* name, const char* description);

    BOOL m_bLocked = FALSE;
    UINT m_nUnlockHold = childlock::kHoldMilliseconds;
    BOOL m_bEscapeDown = FALSE;
    long long m_nEscapeReleased = 0;
    // Whether the reader was full screen before it was locked.
    BOOL m_bFullScreenBeforeLock = FALSE;
    // The number the Unlock window asked last, never asked twice running.
    int m_nLastQuestion = 0;
    // Which bars showed before full screen hid them.
    BOOL m_bToolBarShown = TRUE;
    BOOL m_bStatusBarShown = TRUE;
};
