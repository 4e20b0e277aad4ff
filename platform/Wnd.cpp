/*
 * Gives each window object a Qt widget and turns what happens to it into messages. Create builds
 * and attaches the widget, then sends WM_CREATE and WM_SIZE; DestroyWindow undoes this, children
 * first. Messages go through WindowProc, which finds the handler in the message map or falls back
 * to Default, and Default works on the message held in m_pCurrentMessage. The widget carries a
 * pointer back to its window, and m_pLink tells the window when Qt deletes the widget. Handlers
 * may destroy the window they run for, so m_pAlive and repeated tests of m_pWidget guard what
 * comes after them.
 */
#include "platform/Wnd.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "platform/Gdi.h"
#include "platform/QtText.h"
#include "platform/WndHost.h"

using platform::FromQt;
using platform::ToQt;

namespace {
// The widget property that holds the address of its window: AttachWidget sets it, FromWidget reads
// it and DestroyWindow clears it.
const char* const kOwnerProperty = "tovaleenWnd";
}

CWnd::CWnd() = default;

// Clearing the shared flag first lets a posted message, or a WindowProc call still on the stack,
// see that the object is gone. Unlike DestroyWindow, this sends no WM_DESTROY: the derived part of
// the object no longer exists here.
CWnd::~CWnd() {
    *m_pAlive = false;
    // Only a widget this window made (and so is linked to) is this window's to delete.
    const bool owned = m_pLink != nullptr;
    delete m_pLink; // no destroyed-signal reaches this object from now on
    m_pLink = nullptr;
    if (m_pWidget && owned) {
        if (auto* host = dynamic_cast<platform::HostLink*>(m_pWidget))
            host->Detach();
        delete m_pWidget;
    }
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
    if (!widget)
        return nullptr;
    // The property holds a void* made from a CWnd*, so it must be cast back to exactly that type.
    // A widget without the property yields null.
    return static_cast<CWnd*>(widget->property(kOwnerProperty).value<void*>());
}

void CWnd::AttachWidget(QWidget* widget, CWnd* parent, UINT id) {
    m_pWidget = widget;
    m_pParentWnd = parent;
    m_nID = id;
    widget->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(this)));
    // The link is the context object of the connection, so deleting it cuts the connection. That
    // is how the destructor and DestroyWindow delete the widget without OnWidgetDestroyed being
    // called.
    m_pLink = new QObject;
    QObject::connect(widget, &QObject::destroyed, m_pLink, [this] { OnWidgetDestroyed(); });
}

// Runs when Qt deletes the widget on its own, for example together with its parent. The window
// object lives on without a widget, and most methods then do nothing or return 0.
void CWnd::OnWidgetDestroyed() {
    m_pWidget = nullptr;
    m_timers.clear(); // they went with the widget
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

QWidget* CWnd::CreateWidget(const CREATESTRUCT& cs) {
    // Without a parent widget the new one becomes a top-level window.
    QWidget* parent = cs.hwndParent ? cs.hwndParent->Widget() : nullptr;
    auto* widget = new platform::WindowWidget(this, parent);
    widget->setFocusPolicy(Qt::ClickFocus);
    // The window erases and paints all of its area itself.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    return widget;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, CCreateContext* context) {
    CREATESTRUCT cs{};
    cs.lpCreateParams = context;
    cs.hwndParent = parent;
    cs.x = rect.left;
    cs.y = rect.top;
    // The rectangle's right and bottom edges lie outside it: left 10 and right 110 give a width of
    // 100.
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = style;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    // Gets the structure by reference, so an override can change position, size or style before
    // the widget is made, or refuse the window.
    if (!PreCreateWindow(cs))
        return FALSE;
    return CreateFromStruct(cs, id);
}

BOOL CWnd::CreateFromStruct(CREATESTRUCT& cs, UINT id) {
    QWidget* widget = CreateWidget(cs);
    if (!widget)
        return FALSE;
    // Attached before WM_CREATE, so that the handler can already use the widget and create
    // children in it.
    AttachWidget(widget, cs.hwndParent, id);
    if (cs.lpszName)
        widget->setWindowTitle(ToQt(cs.lpszName));
    widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    // The handler gets a pointer to the caller's structure, valid only during this call. A result
    // of -1 takes the window down again.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // WM_SIZE follows WM_CREATE, so a size handler finds the children that the create handler
    // made. Either handler may have destroyed the window, hence the test of the widget before it
    // is shown.
    NotifySize();
    if ((cs.style & WS_VISIBLE) && m_pWidget)
        m_pWidget->show();
    return TRUE;
}

void CWnd::NotifySize() {
    if (!m_pWidget)
        return;
    const CSize size(m_pWidget->width(), m_pWidget->height());
    // The first size is sent whatever it is; later ones only when they differ. Both members are
    // set before sending, so a handler that comes back here with the same size sends nothing.
    if (m_bSizeSent && size == m_lastSize)
        return;
    m_bSizeSent = true;
    m_lastSize = size;
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.cx, size.cy));
}

// WM_DESTROY is sent while the widget is still attached, so its handler can read text and size,
// but the child windows are gone by then. PostNcDestroy comes last and no member is used after it,
// so an override may delete the object.
BOOL CWnd::DestroyWindow() {
    QWidget* widget = m_pWidget;
    if (!widget)
        return FALSE;
    // Children go first, as the window system destroys them with their parent.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* wnd = FromWidget(child);
        if (wnd && wnd != this)
            wnd->DestroyWindow();
    }
    SendMessage(WM_DESTROY);
    delete m_pLink;
    m_pLink = nullptr;
    m_pWidget = nullptr;
    // The widget may live on until the event loop deletes it; without the property FromWidget no
    // longer leads from it to this window.
    widget->setProperty(kOwnerProperty, QVariant());
    auto* host = dynamic_cast<platform::HostLink*>(widget);
    if (host)
        host->Detach();
    widget->hide();
    // A widget still handling one of its events, or a top-level one whose menus may be, is
    // deleted once control is back in the event loop.
    if ((host && host->InEvent()) || widget->isWindow())
        widget->deleteLater();
    else
        delete widget;
    PostNcDestroy();
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A direct call, not a queue: the handler has finished when this returns. PostMessage is the
    // one that waits for the event loop.
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    platform::Message msg{message, wParam, lParam, 0};
    // A handler may delete this window. The copy keeps the flag readable afterwards, and the
    // member is restored only if the object still exists; the result is in a local and can be
    // returned either way.
    const std::shared_ptr<bool> alive = m_pAlive;
    // Messages nest: a WM_CREATE handler that moves its window sends WM_SIZE from inside. Once
    // that is done, Default must see WM_CREATE again, so the outer message is put back.
    const platform::Message* outer = m_pCurrentMessage;
    m_pCurrentMessage = &msg;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            msg.result = Default();
    } else if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (const AFX_MSGMAP_ENTRY* entry =
                header ? FindMessageEntry(message, static_cast<int>(header->code), header->idFrom)
                       : nullptr)
            entry->pfn(this, msg, header->idFrom, nullptr);
    } else if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0)) {
        entry->pfn(this, msg, 0, nullptr);
    } else {
        msg.result = Default();
    }
    if (*alive)
        m_pCurrentMessage = outer;
    return msg.result;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The id is the low 16 bits of wParam: 0x00010064 gives 0x64, which is 100.
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    CCmdUI state;
    state.m_nID = id;
    // The command's update handler is asked first, so a command sent from code obeys the same rule
    // as its menu item. The state is worked out afresh on each call.
    state.DoUpdate(this);
    if (!state.m_bEnabled)
        return TRUE; // a disabled command is swallowed
    return OnCmdMsg(id, CN_COMMAND, nullptr);
}

LRESULT CWnd::Default() {
    if (!m_pCurrentMessage)
        return 0;
    switch (m_pCurrentMessage->message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_ERASEBKGND:
        // For this message wParam carries the CDC pointer that PaintOn put there.
        return EraseWithWindowColour(reinterpret_cast<CDC*>(m_pCurrentMessage->wParam));
    default:
        return 0;
    }
}

BOOL CWnd::EraseWithWindowColour(CDC* pDC) {
    if (!pDC)
        return FALSE;
    CBrush white(RGB(255, 255, 255));
    CBrush* previous = pDC->SelectObject(&white);
    RECT box;
    pDC->GetClipBox(&box);
    pDC->PatBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, PATCOPY);
    // The old brush goes back before the local one is destroyed, so the DC isn't left with a brush
    // that no longer exists.
    pDC->SelectObject(previous);
    return TRUE;
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    // The base handlers ignore their parameters, because Default takes the current message as it
    // was sent. Changed arguments passed up by an override therefore have no effect.
    return static_cast<int>(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnPaint() {
    Default();
}

void CWnd::PaintOn(CDC& dc) {
    CDC* outer = m_pPaintDC;
    m_pPaintDC = &dc;
    // Cleared before the handlers run, so that an InvalidateRect made while painting still counts
    // afterwards. The DC pointer is set for these two messages only and then put back.
    m_bNeedsPaint = false;
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc));
    SendMessage(WM_PAINT);
    m_pPaintDC = outer;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = m_pWidget;
    if (!widget)
        return FALSE;
    // Qt drops the queued call if the widget is deleted first; the flag covers the case where the
    // window object goes before the widget.
    std::shared_ptr<bool> alive = m_pAlive;
    return QMetaObject::invokeMethod(
        widget,
        [this, alive, message, wParam, lParam] {
            if (*alive)
                SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

void CWnd::InvalidateRect(const RECT*, BOOL) {
    // Every erase in this program covers the whole client area, and painting always erases.
    if (!m_pWidget)
        return;
    // update only schedules a paint. The flag lets UpdateWindow paint at once when one is due, and
    // do nothing otherwise.
    m_bNeedsPaint = true;
    m_pWidget->update();
}

void CWnd::UpdateWindow() {
    if (m_pWidget && m_bNeedsPaint)
        m_pWidget->repaint();
}

UINT CWnd::SetTimer(UINT id, UINT milliseconds) {
    if (!m_pWidget)
        return 0;
    // Setting an id again replaces its timer; without this the old Qt timer would run on with no
    // entry to stop it by.
    KillTimer(id);
    m_timers[id] = m_pWidget->startTimer(static_cast<int>(milliseconds));
    return id;
}

BOOL CWnd::KillTimer(UINT id) {
    auto found = m_timers.find(id);
    if (found == m_timers.end())
        return FALSE;
    if (m_pWidget)
        m_pWidget->killTimer(found->second);
    m_timers.erase(found);
    return TRUE;
}

bool CWnd::TimerFired(int qtTimer) {
    for (const auto& [id, timer] : m_timers) {
        if (timer == qtTimer) {
            SendMessage(WM_TIMER, id);
            // Returns straight after the message, because the handler may have changed m_timers,
            // for instance with KillTimer, and the loop could not go on safely. False means the
            // timer wasn't set through SetTimer.
            return true;
        }
    }
    return false;
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (m_pWidget)
        m_pWidget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    // Null also when the focus is on a widget that belongs to no window object, so SetFocus may
    // return null although something had the focus.
    return FromWidget(QApplication::focusWidget());
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!m_pWidget)
        return;
    m_pWidget->setGeometry(x, y, width, height);
    NotifySize(); // as the window system does, also while the window is hidden
    if (repaint)
        m_pWidget->update();
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::ShowWindow(int command) {
    if (!m_pWidget)
        return FALSE;
    // The result is whether the window was visible before, not whether the command worked.
    const BOOL wasVisible = m_pWidget->isVisible();
    switch (command) {
    case SW_HIDE:
        m_pWidget->hide();
        break;
    case SW_SHOWMINIMIZED:
        m_pWidget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        m_pWidget->showMaximized();
        break;
    default:
        m_pWidget->show();
        break;
    }
    // A top-level window that is shown is also activated.
    if (command != SW_HIDE && m_pWidget->isWindow())
        m_pWidget->activateWindow();
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return m_pWidget && m_pWidget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_pWidget)
        return FALSE;
    // Returns the former state, as ShowWindow does. Qt also reports a widget as disabled while its
    // parent is.
    const BOOL wasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(enable);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_pWidget && m_pWidget->isEnabled();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    if (!m_pWidget)
        return;
    // A font without resolved attributes makes the widget take its parent's, the default.
    m_pWidget->setFont(font && font->Font() ? *font->Font() : QFont());
    if (redraw)
        m_pWidget->update();
}

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (m_pWidget) {
        rect->right = m_pWidget->width();
        rect->bottom = m_pWidget->height();
    }
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (!m_pWidget)
        return;
    // Top-level windows are measured with their frame. A child's geometry is relative to its
    // parent, so it is moved to screen coordinates. Right is left plus width, since QRect::right()
    // is one less: left 10 and width 100 give 110, not 109.
    QRect outer = m_pWidget->isWindow() ? m_pWidget->frameGeometry() : m_pWidget->geometry();
    if (!m_pWidget->isWindow())
        outer.moveTopLeft(m_pWidget->mapToGlobal(QPoint(0, 0)));
    *rect =
        RECT{outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
}

void CWnd::SetWindowText(const char* text) {
    if (!m_pWidget)
        return;
    const QString value = ToQt(text);
    // Where the text goes depends on the widget's type, and GetWindowText tests the same types in
    // the same order. A further control type has to be added to both.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(m_pWidget))
        edit->setPlainText(value);
    else if (auto* line = qobject_cast<QLineEdit*>(m_pWidget))
        line->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(m_pWidget))
        label->setText(value); // a static item's text is its window text
    else
        m_pWidget->setWindowTitle(value);
}

CString CWnd::GetWindowText() const {
    if (!m_pWidget)
        return CString();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(m_pWidget))
        return FromQt(edit->toPlainText());
    if (const auto* line = qobject_cast<const QLineEdit*>(m_pWidget))
        return FromQt(line->text());
    if (const auto* label = qobject_cast<const QLabel*>(m_pWidget))
        return FromQt(label->text());
    return FromQt(m_pWidget->windowTitle());
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (!m_pWidget)
        return nullptr;
    // Looks at direct children only and returns the first with this id; widgets without a window
    // object are passed over.
    for (QWidget* child : m_pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* wnd = FromWidget(child);
        if (wnd && wnd != this && wnd->m_nID == static_cast<UINT>(id))
            return wnd;
    }
    return nullptr;
}
