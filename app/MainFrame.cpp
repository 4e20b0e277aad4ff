/*
 * Keeps the window around the reading view and its two modes, full screen and the child lock, each
 * stored whenever it changes and restored at start-up. Keys come through PreTranslateMessage and
 * commands through OnCmdMsg, and both look at m_bLocked before the base class gets a turn.
 * Unlocking goes through AskToUnlock, reached from OnViewLock or from OnTimer once FollowEscape
 * has started the timer. SetLocked builds on SetFullScreen, so the state each one saves must be
 * noted before the window changes.
 */
#include "app/MainFrame.h"

#include <random>

#include "platform/DateTime.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/WinApp.h"
#include "res/Resources.h"
#include "res/SettingsEntries.h"
#include "view/NimbrelView.h"
#include "view/UnlockDlg.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {
constexpr int kOuterWidth = 800;
constexpr int kOuterHeight = 600;
// The timer that sees Escape held long enough while locked.
constexpr UINT kUnlockTimer = 2;
// A press this soon after a release is the window system repeating a held key.
constexpr long long kRepeatGapMilliseconds = 150;

bool IsRepeat(const MSG& message) {
    return (HIWORD(message.lParam) & KF_REPEAT) != 0;
}

// False without an application object. A setting that was never stored reads as entry.absent, and
// ValidFlag decides what the number read amounts to.
bool StoredFlag(const settings::FlagEntry& entry) {
    CWinApp* app = AfxGetApp();
    return app &&
           settings::ValidFlag(entry, app->GetProfileInt(entry.section, entry.name, entry.absent));
}

void StoreFlag(const settings::FlagEntry& entry, bool on) {
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(entry.section, entry.name, on ? 1 : 0);
}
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
    ON_COMMAND(ID_VIEW_LOCK, OnViewLock)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LOCK, OnUpdateViewLock)
    ON_WM_CLOSE()
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The base goes first so that the size, style and title set after it are the ones that stand.
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.cx = kOuterWidth;
    cs.cy = kOuterHeight;
    // Without this style the framework leaves the document's name out of the title, so the banner
    // stays as it is.
    cs.style &= ~FWS_ADDTOTITLE;
    cs.lpszName = res::kTitleBanner;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    // A -1 from here on makes the creation of the window fail.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, sizeof(kIndicators) / sizeof(UINT)))
        return -1;
    // The bar and the frame must both allow docking before DockControlBar can place the bar.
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
    // While locked only the key code is tested, so presses and releases are both swallowed;
    // FollowEscape has to see Escape here because it goes no further.
    const bool escape = pMsg->wParam == VK_ESCAPE;
    if (m_bLocked) {
        if (escape)
            FollowEscape(*pMsg);
        // Neither the menus (F10, Alt) nor full screen's own Escape and F11.
        if (escape || pMsg->wParam == VK_F10 || pMsg->wParam == VK_MENU || pMsg->wParam == VK_F11)
            return TRUE;
    } else if (IsFullScreen() && pMsg->message == WM_KEYDOWN && escape) {
        SetFullScreen(FALSE);
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, CCmdUI* pExtra, bool probe) {
    if (m_bLocked && !childlock::AllowedWhileLocked(nID)) {
        // TRUE ends the routing, so no later handler can enable the item again. The command itself
        // gets FALSE, as if nothing handled it.
        if (nCode == CN_UPDATE_COMMAND_UI && pExtra) {
            pExtra->Enable(FALSE);
            return TRUE;
        }
        return FALSE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, probe);
}

void CMainFrame::ShowStoredFullScreen() {
    // Full screen comes first so that SetLocked finds it on and notes it in
    // m_bFullScreenBeforeLock.
    if (StoredFlag(settings::kFullScreen))
        SetFullScreen(TRUE);
    if (StoredFlag(settings::kLockForAChild))
        SetLocked(TRUE);
}

void CMainFrame::OnViewLock() {
    // Unlocking takes the Unlock window's answer, whichever way it is asked for.
    if (m_bLocked)
        AskToUnlock();
    else
        SetLocked(TRUE);
}

void CMainFrame::OnUpdateViewLock(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bLocked);
}

void CMainFrame::OnClose() {
    if (!m_bLocked)
        CFrameWnd::OnClose();
}

// The window system repeats a held key as release and press pairs, not always marked as
// repeats: a press soon after a release goes on with the same hold.
void CMainFrame::FollowEscape(const MSG& message) {
    const long long now = platform::NowMilliseconds();
    if (message.message == WM_KEYUP) {
        // A release marked as a repeat leaves the hold untouched. A real one only notes its time:
        // the timer runs on, and OnTimer judges whether the key is still held.
        if (!IsRepeat(message)) {
            m_bEscapeDown = FALSE;
            m_nEscapeReleased = now;
        }
        return;
    }
    // With a release at 1000 ms, a press at 1100 continues the hold and leaves the timer alone; a
    // press at 1200 is past the 150 ms gap and starts a new one.
    const bool goesOn = m_bEscapeDown || now - m_nEscapeReleased <= kRepeatGapMilliseconds;
    m_bEscapeDown = TRUE;
    if (!goesOn)
        SetTimer(kUnlockTimer, m_nUnlockHold);
}

void CMainFrame::OnTimer(UINT id) {
    if (id != kUnlockTimer)
        return;
    // Timers repeat until killed, and the Unlock window runs its own message loop, so a later tick
    // could otherwise ask again on top of it.
    KillTimer(kUnlockTimer);
    // The tick may fall between the release and press of a repeating key. A release 50 ms ago
    // still counts as held, one 200 ms ago doesn't.
    const bool held =
        m_bEscapeDown || platform::NowMilliseconds() - m_nEscapeReleased <= kRepeatGapMilliseconds;
    if (held)
        AskToUnlock();
}

void CMainFrame::SetLocked(BOOL locked) {
    // A second lock would overwrite m_bFullScreenBeforeLock with the full screen that the first
    // one caused.
    if (locked == m_bLocked)
        return;
    if (locked)
        m_bFullScreenBeforeLock = IsFullScreen();
    m_bLocked = locked;
    StoreFlag(settings::kLockForAChild, locked);
    if (locked) {
        // SetFullScreen(TRUE) must not run twice in a row: the second call would note the bars as
        // hidden, and leaving full screen would not bring them back.
        if (!IsFullScreen())
            SetFullScreen(TRUE);
        PresentLock("Locked for a child", "Hold Escape for three seconds to unlock");
        return;
    }
    if (!m_bFullScreenBeforeLock)
        SetFullScreen(FALSE);
    PresentLock("Unlocked", "");
}

void CMainFrame::AskToUnlock() {
    // Seeded once, on the first question; later questions continue the same sequence.
    static std::mt19937 random{std::random_device{}()};
    m_nLastQuestion = childlock::NextQuestion(m_nLastQuestion, random);
    CUnlockDlg dialog(m_nLastQuestion);
    const int answer = dialog.DoModal();
    // The key's release went to the Unlock window: the next press starts a new hold.
    m_bEscapeDown = FALSE;
    m_nEscapeReleased = 0;
    // Any other answer leaves the lock on.
    if (answer == IDOK)
        SetLocked(FALSE);
    if (CView* view = GetActiveView())
        view->SetFocus();
}

void CMainFrame::PresentLock(const char* name, const char* description) {
    // The menu that locked the reader may still hold the focus; the view says it.
    if (CView* view = GetActiveView()) {
        view->SetFocus();
        view->PresentToScreenReader(name, description);
    }
}

void CMainFrame::OnViewFullScreen() {
    SetFullScreen(!IsFullScreen());
}

void CMainFrame::OnUpdateViewFullScreen(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsFullScreen());
}

void CMainFrame::SetFullScreen(BOOL fullScreen) {
    // Visibility is noted only on the way in, before the bars are hidden. A toolbar already hidden
    // by then gives FALSE and stays hidden on the way out.
    if (fullScreen) {
        m_bToolBarShown = m_wndToolBar.IsWindowVisible();
        m_bStatusBarShown = m_wndStatusBar.IsWindowVisible();
    }
    ShowControlBar(&m_wndToolBar, !fullScreen && m_bToolBarShown);
    ShowControlBar(&m_wndStatusBar, !fullScreen && m_bStatusBarShown);
    ShowFullScreen(fullScreen);
    if (auto* view = dynamic_cast<CNimbrelView*>(GetActiveView()))
        view->SetFullScreen(fullScreen);
    StoreFlag(settings::kFullScreen, fullScreen);
}
