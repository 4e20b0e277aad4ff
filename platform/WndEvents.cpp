// Qt events into window messages.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "platform/Gdi.h"
#include "platform/WndHost.h"

namespace platform {

// Letters, digits and F1 to F12 are mapped by their offset from the start of a range, so
// Qt::Key_F5 gives VK_F1 + 4; the other keys go through the switch. TranslateKey takes the 0 of an
// unmapped key as a sign to leave the event to Qt.
UINT VirtualKeyFromQt(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab, so both directions arrive as VK_TAB and the code alone
    // does not tell them apart.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    // Qt names the character typed, while a virtual-key code names the key, so the shifted and
    // unshifted characters share one code.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    default:
        return 0;
    }
}

namespace {

// Reads the buttons held down, the one just pressed included: a left press while the right button
// is down gives MK_LBUTTON | MK_RBUTTON, 0x0003.
UINT MouseFlags(const QMouseEvent& event) {
    UINT flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

bool TranslateMouse(CWnd& owner, QMouseEvent& event) {
    UINT message = 0;
    if (event.button() == Qt::LeftButton)
        message = WM_LBUTTONDOWN;
    else if (event.button() == Qt::RightButton)
        message = WM_RBUTTONDOWN;
    if (!message)
        return false;
    // Relative to the widget. Each coordinate is packed into 16 bits, and PointFromLParam restores
    // the sign: -1 travels as 0xFFFF and comes back as -1.
    const QPoint at = event.position().toPoint();
    owner.SendMessage(message, MouseFlags(event), MAKELPARAM(at.x(), at.y()));
    return true;
}

bool TranslateKey(CWnd& owner, QKeyEvent& event) {
    const UINT key = VirtualKeyFromQt(event.key());
    if (!key)
        return false;
    // Repeat count 1; bit 30 of the flags word marks an auto-repeated key.
    const LPARAM flags = MAKELPARAM(1, event.isAutoRepeat() ? KF_REPEAT : 0);
    // A mapped key counts as consumed whatever the window's handler returns, so the widget's Qt
    // base class never sees it.
    owner.SendMessage(WM_KEYDOWN, key, flags);
    return true;
}

} // namespace

// A false result lets HostWidget::event pass the event on to the Qt base class; true ends it
// there. A message may delete `owner`, so no case touches it once SendMessage returns.
bool TranslateWindowEvent(CWnd& owner, QWidget& widget, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        owner.NotifySize();
        return false;
    case QEvent::Paint: {
        // The braces of this case end the DC's life before the paint event returns, as Qt requires
        // of a painter on a widget.
        CDC dc(&widget, &owner);
        // The clip in widget coordinates: the engine's own clip of a child widget is in the
        // coordinates of its top-level window.
        if (QPainter* painter = dc.Painter())
            painter->setClipRegion(static_cast<QPaintEvent*>(event)->region());
        owner.PaintOn(dc);
        return true;
    }
    // The second press of a double click is a message of its own that no window here
    // handles, so it moves nothing.
    case QEvent::MouseButtonPress:
        return TranslateMouse(owner, static_cast<QMouseEvent&>(*event));
    case QEvent::KeyPress:
        return TranslateKey(owner, static_cast<QKeyEvent&>(*event));
    case QEvent::Close:
        // The window decides in WM_CLOSE whether it goes; Qt must not close it by itself.
        event->ignore();
        owner.SendMessage(WM_CLOSE);
        return true;
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::Timer:
        // A timer the window did not set yields false and so still reaches the Qt base class,
        // which may run timers of its own.
        return owner.TimerFired(static_cast<QTimerEvent*>(event)->timerId());
    default:
        return false;
    }
}

} // namespace platform
