/*
 * Runs a CFrameWnd as a Qt main window. LoadFrame settles style, title and size, attaches the
 * widget, builds the menus and then sends WM_CREATE, whose handlers make the view the central
 * widget; InitialUpdateFrame later updates and shows it. Commands go to the active view, then the
 * frame, then the application, and that same view supplies the document and takes the focus. Keys
 * pass through an application-wide filter before the focused widget gets them. Closing the main
 * frame closes the application's documents if one is active, and its destruction makes the
 * application quit.
 */
#include "platform/FrameWnd.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "platform/Document.h"
#include "platform/Gdi.h"
#include "platform/OwnIcons.h"
#include "platform/QtText.h"
#include "platform/Resource.h"
#include "platform/WinApp.h"
#include "platform/WndHost.h"

using platform::FromQt;
using platform::ToQt;

namespace {

using FrameBase = platform::HostWidget<QMainWindow>;

// The frame's widget. Besides the window messages it shows status tips in the message pane,
// reads the lock keys on activation, sees key presses first for the accelerators, and makes
// the outer size the one asked for once the window manager's margins are known.
class FrameWidget : public FrameBase {
public:
    // Qt delivers keys to the focused child, so the filter sits on the application, where it sees
    // them before that child does.
    explicit FrameWidget(CFrameWnd* frame) : FrameBase(frame), m_frame(frame) {
        qApp->installEventFilter(this);
    }
    ~FrameWidget() override { qApp->removeEventFilter(this); }

protected:
    bool event(QEvent* event) override {
        if (!Owner())
            return QMainWindow::event(event);
        switch (event->type()) {
        case QEvent::StatusTip:
            m_frame->SetMessageText(FromQt(static_cast<QStatusTipEvent*>(event)->tip()));
            // The tip ends here, so QMainWindow's own status tip handling does not run as well.
            return true;
        case QEvent::WindowActivate:
            RefreshBars();
            m_frame->SendMessage(WM_ACTIVATE, WA_ACTIVE);
            break;
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
            KeepOuterSize();
            break;
        default:
            break;
        }
        return FrameBase::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!Owner() || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter also sees keys for other windows, and for objects that are no widgets. Taking
        // only widgets whose top-level window is this one keeps the frame's accelerators out of
        // dialogs.
        if (!widget || widget->window() != this)
            return false;
        if (CStatusBar* bar = m_frame->GetStatusBar())
            bar->RefreshIndicators();
        auto& key = static_cast<QKeyEvent&>(*event);
        const bool press = type == QEvent::KeyPress;
        // The low word of lParam is a repeat count of 1; the high word holds KF_REPEAT for a held
        // key. A key without a virtual key code gives wParam 0: it skips PreTranslateMessage, but
        // a press is still tried as an accelerator.
        MSG message{CWnd::FromWidget(widget), press ? WM_KEYDOWN : WM_KEYUP,
                    platform::VirtualKeyFromQt(key.key()),
                    MAKELPARAM(1, key.isAutoRepeat() ? KF_REPEAT : 0)};
        // A release is seen first by the frame alone; accelerators act on presses.
        if (!press)
            return message.wParam && m_frame->PreTranslateMessage(&message);
        return (message.wParam && m_frame->PreTranslateMessage(&message)) ||
               m_frame->TranslateAccelerator(key);
    }

private:
    // The lock keys may have changed while another window had the keyboard, so the indicators are
    // read again.
    void RefreshBars() {
        m_frame->UpdateCommandStates();
        if (CStatusBar* bar = m_frame->GetStatusBar())
            bar->RefreshIndicators();
    }

    // Corrects the size once, at the first event that finds the window visible with margins. If
    // 640 x 480 was asked for and the decoration takes 10 x 30, the client becomes 630 x 450.
    // Sizes the user chooses later are left alone.
    void KeepOuterSize() {
        if (m_outerKept || !isVisible())
            return;
        const QSize outer = frameGeometry().size();
        const QSize margins = outer - size();
        if (margins.width() == 0 && margins.height() == 0)
            return; // no window manager decoration known (yet)
        // Set before resize(), whose own Resize event can come back into this method.
        m_outerKept = true;
        const CSize wanted = m_frame->RequestedOuterSize();
        resize(wanted.cx - margins.width(), wanted.cy - margins.height());
    }

    CFrameWnd* m_frame;
    bool m_outerKept = false;
};

QMainWindow* MainWindowOf(const CWnd* wnd) {
    return qobject_cast<QMainWindow*>(wnd->Widget());
}

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    AFX_ON_MESSAGE(WM_DESTROY, self->OnDestroy())
    AFX_ON_MESSAGE(WM_ACTIVATE, self->OnActivate(static_cast<UINT>(m.wParam & 0xFFFF)))
    ON_WM_ERASEBKGND()
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
END_MESSAGE_MAP()
// clang-format on

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

// A style of 0 counts as none chosen. The default includes FWS_ADDTOTITLE, without which
// OnUpdateFrameTitle leaves the caption alone.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.style == 0)
        cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    return TRUE;
}

QWidget* CFrameWnd::CreateWidget(const CREATESTRUCT&) {
    auto* widget = new FrameWidget(this);
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    return widget;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDResource = resourceId;
    m_strTitle = AfxLoadStringField(resourceId, 0);
    CREATESTRUCT cs{};
    cs.lpCreateParams = context;
    cs.hwndParent = parent;
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    cs.style = style;
    cs.lpszName = m_strTitle.GetString();
    // An override may change the style, name and size in cs, so these are read only after this
    // call.
    if (!PreCreateWindow(cs))
        return FALSE;
    m_dwStyle = cs.style;
    // Copied because lpszName may still point into m_strTitle, which is assigned next. With
    // FWS_ADDTOTITLE, m_strTitle keeps the resource's title as the part that follows the
    // document's name.
    const CString name(cs.lpszName);
    if (!(m_dwStyle & FWS_ADDTOTITLE))
        m_strTitle = name;
    // Each dimension has its own default: a width of 800 with a default height gives 800 x 480.
    m_requestedOuter =
        CSize(cs.cx == CW_USEDEFAULT ? 640 : cs.cx, cs.cy == CW_USEDEFAULT ? 480 : cs.cy);

    QWidget* widget = CreateWidget(cs);
    AttachWidget(widget, parent, 0);
    widget->setWindowTitle(ToQt(name));
    if (const char* icon = platform::FindIcon(resourceId))
        widget->setWindowIcon(platform::IconFromResource(icon));
    // Until the margins are known the client takes the outer size: without a window manager
    // there are none.
    widget->resize(m_requestedOuter.cx, m_requestedOuter.cy);
    BuildMenus(resourceId);
    // Sent only once the widget is attached, because CreateView puts the view into it. The
    // handlers find the creation context through cs, and -1 from them abandons the frame.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // Lay out the bars and the view now, as the window system does at creation, so the view
    // has its size before its initial update.
    if (QLayout* layout = widget->layout())
        layout->activate();
    if (m_pActiveView)
        m_pActiveView->NotifySize();
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    return OnCreateClient(cs, context) ? 0 : -1;
}

// Without a context or a view class the frame is still created, just with no view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (context && context->m_pNewViewClass)
        return CreateView(context) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    auto* view = dynamic_cast<CView*>(context->m_pNewViewClass->CreateObject());
    if (!view)
        return nullptr;
    // The empty rectangle is enough, as the main window's layout sizes its central widget.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                      id, context)) {
        return nullptr; // a view whose creation failed has deleted itself
    }
    MainWindowOf(this)->setCentralWidget(view->Widget());
    // Set only after creation succeeded, so commands and focus are not sent to a view that failed.
    m_pActiveView = view;
    return view;
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

// The view is updated and the title set before the window is shown, so it does not first appear
// without them. When makeVisible is FALSE all that is still done, but the frame is neither shown
// nor focused.
void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
    if (m_pActiveView)
        m_pActiveView->SendMessage(WM_INITIALUPDATE);
    OnUpdateFrameTitle(TRUE);
    UpdateCommandStates();
    if (!makeVisible)
        return;
    ShowWindow(AfxGetApp() ? AfxGetApp()->m_nCmdShow : SW_SHOW);
    if (m_pActiveView)
        m_pActiveView->SetFocus();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!addToTitle || !(m_dwStyle & FWS_ADDTOTITLE))
        return;
    CDocument* document = GetActiveDocument();
    // A document titled "Notes" in a frame titled "Editor" gives "Notes - Editor"; without a
    // document it is "Editor" alone.
    CString title = document ? document->GetTitle() + " - " + m_strTitle : m_strTitle;
    SetWindowText(title);
}

// The first stop that returns TRUE ends the walk, so a handler in the view hides one for the same
// command in the frame or the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pExtra, bool probe) {
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pExtra, probe))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, probe))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, probe);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A command may destroy this frame. The local token outlives it, and must be tested before any
    // member is touched.
    const std::shared_ptr<bool> alive = AliveToken();
    const BOOL handled = CWnd::OnCommand(wParam, lParam);
    if (*alive && Widget())
        UpdateCommandStates();
    return handled;
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this && GetActiveDocument()) {
        app->CloseAllDocuments(FALSE);
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnActivate(UINT state) {
    // The frame keeps no keyboard focus of its own: whenever it is activated, its view has it.
    if (state != WA_INACTIVE && m_pActiveView)
        m_pActiveView->SetFocus();
}

void CFrameWnd::OnDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Cleared before quitting, so the application keeps no pointer to a frame about to go.
        // Other frames can be destroyed without ending the run.
        app->m_pMainWnd = nullptr;
        app->PostQuit();
    }
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    return CWnd::OnEraseBkgnd(pDC);
}

// The frame owns itself: create it with new, and do not use it once its window is gone.
void CFrameWnd::PostNcDestroy() {
    delete this;
}

// Call this before DockControlBar, which reads the mask at that moment; bars already docked do not
// change.
void CFrameWnd::EnableDocking(DWORD dockStyle) {
    m_dwDockStyle = dockStyle;
}

namespace {
Qt::ToolBarAreas AreasFrom(DWORD style) {
    Qt::ToolBarAreas areas;
    if (style & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (style & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    return areas;
}
} // namespace

void CFrameWnd::DockControlBar(CControlBar* bar, UINT, const RECT*) {
    auto* toolbar = bar ? qobject_cast<QToolBar*>(bar->Widget()) : nullptr;
    if (!toolbar)
        return;
    // A side counts only when both bar and frame allow it: top and left against left and bottom
    // leaves left, where the bar then starts. With no side in common the bar is fixed at the top.
    const DWORD allowed = bar->GetDockStyle() & m_dwDockStyle;
    toolbar->setAllowedAreas(AreasFrom(allowed));
    toolbar->setMovable(allowed != 0);
    toolbar->setFloatable(allowed != 0);
    const Qt::ToolBarArea area = (allowed & CBRS_ALIGN_TOP) || !allowed ? Qt::TopToolBarArea
                                 : (allowed & CBRS_ALIGN_BOTTOM)        ? Qt::BottomToolBarArea
                                 : (allowed & CBRS_ALIGN_LEFT)          ? Qt::LeftToolBarArea
                                                                        : Qt::RightToolBarArea;
    MainWindowOf(this)->addToolBar(area, toolbar);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
    if (!Widget())
        return nullptr;
    // The search covers nested and hidden children too, which lets OnBarCheck find a hidden bar
    // and show it again.
    for (QWidget* child : Widget()->findChildren<QWidget*>()) {
        auto* bar = dynamic_cast<CControlBar*>(FromWidget(child));
        if (bar && bar->GetDlgCtrlID() == id)
            return bar;
    }
    return nullptr;
}

CStatusBar* CFrameWnd::GetStatusBar() const {
    return dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR));
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
    if (bar && bar->Widget())
        bar->Widget()->setVisible(show != 0);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar || !bar->Widget()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // isHidden() asks about the bar itself; isVisible() would also be false while the frame is not
    // yet shown.
    pCmdUI->SetCheck(!bar->Widget()->isHidden());
}

// The command id is also the bar's control id. Passing isHidden() as the new visibility toggles
// the bar, and FALSE reports the command as not handled.
BOOL CFrameWnd::OnBarCheck(UINT id) {
    CControlBar* bar = GetControlBar(id);
    if (!bar || !bar->Widget())
        return FALSE;
    ShowControlBar(bar, bar->Widget()->isHidden());
    return TRUE;
}

// An override that returns TRUE swallows the key before accelerators and the focused widget see
// it.
BOOL CFrameWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

void CFrameWnd::ShowFullScreen(BOOL fullScreen) {
    QMainWindow* window = MainWindowOf(this);
    // Any nonzero value counts as TRUE. A repeated request must stop here, or m_bWasMaximized
    // would be overwritten with the state of the full-screen window.
    if (!window || (fullScreen != FALSE) == (m_bFullScreen != FALSE))
        return;
    m_bFullScreen = fullScreen;
    if (fullScreen) {
        m_bWasMaximized = window->isMaximized();
        window->menuBar()->hide();
        window->showFullScreen();
        return;
    }
    window->menuBar()->show();
    if (m_bWasMaximized) {
        window->showMaximized();
        return;
    }
    // The window system keeps the place and size the window had, and gives them back.
    window->showNormal();
}

void CFrameWnd::SetMessageText(const CString& text) {
    if (CStatusBar* bar = GetStatusBar())
        bar->SetMessageText(text);
}
