#include "app/MainFrame.h"

#include "platform/Gdi.h"
#include "platform/Settings.h"
#include "platform/WinApp.h"
#include "res/Resources.h"
#include "res/SettingsEntries.h"
#include "view/NimbrelView.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {
constexpr int kOuterWidth = 800;
constexpr int kOuterHeight = 600;
constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM;
constexpr UINT kIndicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_VIEW_FULL_SCREEN, OnViewFullScreen)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FULL_SCREEN, OnUpdateViewFullScreen)
END_MESSAGE_MAP()
// clang-format on

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.cx = kOuterWidth;
    cs.cy = kOuterHeight;
    cs.style &= ~FWS_ADDTOTITLE;
    cs.lpszName = res::kTitleBanner;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, sizeof(kIndicators) / sizeof(UINT)))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
}

BOOL CMainFrame::OnEraseBkgnd(CDC* pDC) {
    // A white brush over the clip box by pattern copy, then the base's own erase.
    EraseWithWindowColour(pDC);
    return CFrameWnd::OnEraseBkgnd(pDC);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    if (IsFullScreen() && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        SetFullScreen(FALSE);
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::ShowStoredFullScreen() {
    CWinApp* app = AfxGetApp();
    const settings::FlagEntry& entry = settings::kFullScreen;
    if (app &&
        settings::ValidFlag(entry, app->GetProfileInt(entry.section, entry.name, entry.absent)))
        SetFullScreen(TRUE);
}

void CMainFrame::OnViewFullScreen() {
    SetFullScreen(!IsFullScreen());
}

void CMainFrame::OnUpdateViewFullScreen(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsFullScreen());
}

void CMainFrame::SetFullScreen(BOOL fullScreen) {
    if (fullScreen) {
        m_bToolBarShown = m_wndToolBar.IsWindowVisible();
        m_bStatusBarShown = m_wndStatusBar.IsWindowVisible();
    }
    ShowControlBar(&m_wndToolBar, !fullScreen && m_bToolBarShown);
    ShowControlBar(&m_wndStatusBar, !fullScreen && m_bStatusBarShown);
    ShowFullScreen(fullScreen);
    if (auto* view = dynamic_cast<CNimbrelView*>(GetActiveView()))
        view->SetFullScreen(fullScreen);
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(settings::kFullScreen.section, settings::kFullScreen.name,
                             fullScreen ? 1 : 0);
}
