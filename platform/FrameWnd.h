#pragma once
// The main frame: a top-level window with menu bar, accelerators, control bars and one view.

#include <map>
#include <memory>

#include "platform/ControlBar.h"
#include "platform/View.h"
#include "platform/Wnd.h"

class CDocument;
class QAction;
class QKeyEvent;
class QMenu;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// A message on its way to a window, as the frame sees it before it is dispatched.
struct MSG {
    CWnd* hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame from resource `resourceId` (menu, accelerators, icon, document string)
    // with the view the context names.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay = FALSE);
    CControlBar* GetControlBar(UINT id) const;

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view) { m_pActiveView = view; }
    CDocument* GetActiveDocument() const;
    // Sends the initial update to the view and shows the frame.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);

    // Command routing: the active view (and its document), the frame, the application.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pExtra, bool probe = false) override;

    // For the platform and tests: the one action of a command, shared by its menu item and
    // toolbar button; null for a command neither has.
    QAction* CommandAction(UINT id) const;
    QAction* EnsureCommandAction(UINT id);
    // Asks the update mechanism for the state of every command of the menus and the toolbar.
    void UpdateCommandStates();
    // The accelerator of a key press: TRUE when the key belongs to a command, which then ran
    // if it was enabled; either way the key goes no further.
    BOOL TranslateAccelerator(const QKeyEvent& event);
    // Sees every key press of the frame's windows before the accelerators; TRUE when the
    // message is used up.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Covers the whole screen with the window alone: no window frame, no menu bar. Leaving
    // gives the window back its place, size and state as they were, and its menu bar.
    void ShowFullScreen(BOOL fullScreen);
    BOOL IsFullScreen() const { return m_bFullScreen; }
    void SetMessageText(const CString& text);
    CStatusBar* GetStatusBar() const;
    // The outer size asked for at creation, which the frame keeps once the window manager's
    // margins are known.
    CSize RequestedOuterSize() const { return m_requestedOuter; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    void OnClose();
    void OnActivate(UINT state);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* pDC);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    BOOL OnBarCheck(UINT id);
    void PostNcDestroy() override;
    QWidget* CreateWidget(const CREATESTRUCT& cs) override;
    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    UINT m_nIDResource = 0;

private:
    void BuildMenus(UINT resourceId);
    void RefreshRecentFileItems();

    CView* m_pActiveView = nullptr;
    DWORD m_dwDockStyle = 0;
    DWORD m_dwStyle = 0;
    CSize m_requestedOuter;
    BOOL m_bFullScreen = FALSE;
    // Whether the window was maximised before full screen.
    BOOL m_bWasMaximized = FALSE;
    std::map<UINT, QAction*> m_actions;
    CString m_strRecentFilePlaceholder;
};
