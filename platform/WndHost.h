#pragma once
// For the platform only: the Qt widgets that host windows and turn Qt events into messages.

#include <QPointer>
#include <QWidget>

#include "platform/Wnd.h"

class QKeyEvent;
class QMouseEvent;

namespace platform {

// The virtual-key code of a Qt key, or 0 when the program has no code for it.
UINT VirtualKeyFromQt(int qtKey);

// Turns one Qt event for `owner`'s widget into messages; true when the event was consumed.
bool TranslateWindowEvent(CWnd& owner, QWidget& widget, QEvent* event);

// What every host widget knows of its window, whatever Qt class it is built on.
class HostLink {
public:
    explicit HostLink(CWnd* owner) : m_owner(owner) {}
    virtual ~HostLink() {
        if (m_owner)
            CWndAccess::WidgetDestroyed(*m_owner);
    }
    CWnd* Owner() const { return m_owner; }
    void Detach() { m_owner = nullptr; }
    // True while one of this widget's events is being handled.
    bool InEvent() const { return m_depth > 0; }

protected:
    // Counts one event of `widget` while it is handled. The widget may be deleted before the
    // event returns (a deferred delete arrives as an event of its own), so nothing of it is
    // touched afterwards unless it is still there.
    class EventScope {
    public:
        EventScope(HostLink& link, QObject* widget) : m_link(link), m_widget(widget) {
            ++m_link.m_depth;
        }
        ~EventScope() {
            if (WidgetAlive())
                --m_link.m_depth;
        }
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;
        bool WidgetAlive() const { return !m_widget.isNull(); }

    private:
        HostLink& m_link;
        QPointer<QObject> m_widget;
    };

    CWnd* m_owner;
    int m_depth = 0;
};

// A widget that hosts a CWnd; Base is QWidget, or a Qt class the window is built on.
template <class Base> class HostWidget : public Base, public HostLink {
public:
    template <class... Args>
    explicit HostWidget(CWnd* owner, Args&&... args)
        : Base(std::forward<Args>(args)...), HostLink(owner) {}

protected:
    bool event(QEvent* event) override {
        const EventScope scope(*this, this);
        bool done = m_owner && TranslateWindowEvent(*m_owner, *this, event);
        if (!done && scope.WidgetAlive())
            done = Base::event(event);
        return done;
    }
    // Tab and Shift+Tab are keys like any other: windows of this program have no tab order.
    bool focusNextPrevChild(bool) override { return false; }
};

using WindowWidget = HostWidget<QWidget>;

} // namespace platform
