#pragma once
// Windows: each CWnd hosts a Qt widget and turns its events into the program's messages, which
// its message table dispatches.

#include <map>
#include <memory>

#include "platform/CmdTarget.h"
#include "platform/Geometry.h"
#include "platform/String.h"

class QObject;
class QWidget;
class CDC;
class CFont;
class CWnd;
struct CCreateContext;

struct CREATESTRUCT {
    void* lpCreateParams;
    CWnd* hwndParent;
    UINT hMenu;
    int cy;
    int cx;
    int y;
    int x;
    DWORD style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// The head of every WM_NOTIFY message: the control that sends it, its id and what happened.
struct NMHDR {
    CWnd* hwndFrom;
    UINT idFrom;
    UINT code;
};

// Mouse message flags.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<DWORD>(low) & 0xFFFF) |
                               ((static_cast<DWORD>(high) & 0xFFFF) << 16));
}
constexpr WORD HIWORD(LPARAM value) {
    return static_cast<WORD>((static_cast<DWORD>(value) >> 16) & 0xFFFF);
}

namespace platform {
inline CPoint PointFromLParam(LPARAM lParam) {
    return CPoint(static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF));
}
} // namespace platform

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // A child window of `parent` at `rect` (client coordinates of the parent).
    virtual BOOL Create(const char* className, const char* windowName, DWORD style,
                        const RECT& rect, CWnd* parent, UINT id, CCreateContext* context = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();

    // Dispatches a message through the message tables at once and returns its result.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues a message for the window's thread, which dispatches it once its message loop runs;
    // callable from any thread while the window exists. A message for a window that is gone by
    // then is dropped.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Marks the client area for repainting, erasing first when `erase` is set.
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void Invalidate(BOOL erase = TRUE) { InvalidateRect(nullptr, erase); }
    // Paints what is marked at once, before returning.
    void UpdateWindow();
    // Sends the window WM_TIMER with `id` every `milliseconds` until KillTimer; a second call
    // with the same id restarts it. Returns the id, 0 when there is no window.
    UINT SetTimer(UINT id, UINT milliseconds);
    BOOL KillTimer(UINT id);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    // Greys the window, or gives it back to the user; TRUE when it was greyed before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    // The font the window draws its text in; null gives it back the window system's default.
    // The font must outlive its use by the window.
    void SetFont(CFont* font, BOOL redraw = TRUE);

    // The client area: left and top are 0, right and bottom the width and height.
    void GetClientRect(RECT* rect) const;
    // The outer rectangle, frame included, in screen coordinates.
    void GetWindowRect(RECT* rect) const;
    // A window's title; for an edit box, its text.
    void SetWindowText(const char* text);
    CString GetWindowText() const;
    UINT GetDlgCtrlID() const { return m_nID; }
    // The child window with the id `id`, or null.
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const { return m_pParentWnd; }

    // What assistive technology reads for this window: its name and a description. Each part
    // that changes is announced to it, so a screen reader speaks the new text.
    void SetAccessibleText(const char* name, const char* description);
    // The description alone, the name left as it is.
    void SetAccessibleDescription(const char* description);
    // Has a screen reader present `name` and `description` now, as it presents an object that
    // takes the focus, while this window has the focus; nothing otherwise.
    void PresentToScreenReader(const char* name, const char* description);

    // A device context on the window for measuring text outside painting; give it back with
    // ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // The window system's own erase: the DC's clip box in the window colour, white. Public for
    // drawing a window's picture without the window.
    static BOOL EraseWithWindowColour(CDC* pDC);

    // For the platform: the widget this window hosts, or null before it is created.
    QWidget* Widget() const { return m_pWidget; }
    // The window a widget hosts, or null.
    static CWnd* FromWidget(const QWidget* widget);
    // For the platform: true while `alive` (from AliveToken) says the window still exists.
    std::shared_ptr<bool> AliveToken() const { return m_pAlive; }
    // For the platform: while painting, the DC of the paint event.
    CDC* PaintDC() const { return m_pPaintDC; }
    // Runs the erase and paint messages on a DC the platform opened on the widget.
    void PaintOn(CDC& dc);
    // Sends WM_SIZE when the client size differs from the one last sent, as the window system
    // does after every move or resize.
    void NotifySize();
    // For the platform: a Qt timer of this window's widget has fired; false when it is none
    // of the window's own.
    bool TimerFired(int qtTimer);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Commands arrive as WM_COMMAND: wParam's low word is the id.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // The default processing of the message being dispatched.
    LRESULT Default();
    // Called after the window is destroyed; windows that own themselves delete themselves.
    virtual void PostNcDestroy() {}

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnClose();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();

    // Binds a widget made by the platform to this window.
    void AttachWidget(QWidget* widget, CWnd* parent, UINT id);
    // Creates the widget (a plain host unless overridden) and sends WM_CREATE.
    virtual QWidget* CreateWidget(const CREATESTRUCT& cs);
    BOOL CreateFromStruct(CREATESTRUCT& cs, UINT id);

    QWidget* m_pWidget = nullptr;
    CWnd* m_pParentWnd = nullptr;
    UINT m_nID = 0;

private:
    friend class CWndAccess;
    void OnWidgetDestroyed();

    // False once the window object is gone: a message may delete its own window (WM_CLOSE).
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    QObject* m_pLink = nullptr; // disconnects from the widget when this window goes first
    CDC* m_pPaintDC = nullptr;
    const platform::Message* m_pCurrentMessage = nullptr;
    bool m_bNeedsPaint = false;
    bool m_bSizeSent = false;
    CSize m_lastSize;
    std::map<UINT, int> m_timers; // the window's timer ids to the widget's Qt timers
};

// Platform access for the widget hosts.
class CWndAccess {
public:
    static LRESULT Dispatch(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return wnd.SendMessage(message, wParam, lParam);
    }
    static void WidgetDestroyed(CWnd& wnd) { wnd.OnWidgetDestroyed(); }
};
