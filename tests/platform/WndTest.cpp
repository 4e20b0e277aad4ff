// Windows whose widgets go while the program is still handling them: a top-level window's
// widget is deleted once control is back in the event loop, and a window destroyed by one of
// its own messages keeps its widget until that message returns.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/Wnd.h"

namespace {

void RunDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes as any window does (WM_CLOSE destroys it), then lets the deferred deletes run before
// the message returns, as the end of a modal dialog opened from a handler does.
class SelfClosingWindow : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (message == WM_CLOSE)
            RunDeferredDeletes();
        return result;
    }
};

TEST(WindowWidget, TopLevelWidgetGoesWhenItsDeferredDeleteArrives) {
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, "Top", 0, CRect(0, 0, 120, 80), nullptr, 1));
    const QPointer<QWidget> widget = window.Widget();
    ASSERT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.Widget(), nullptr);
    EXPECT_FALSE(widget.isNull()) << "a top-level widget is deleted from the event loop";
    RunDeferredDeletes(); // the delete arrives as an event of the widget itself
    EXPECT_TRUE(widget.isNull());
}

TEST(WindowWidget, WindowDestroyedByItsOwnMessageMayGoBeforeTheMessageReturns) {
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "Parent", 0, CRect(0, 0, 200, 100), nullptr, 1));
    SelfClosingWindow child;
    ASSERT_TRUE(
        child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 2));
    const QPointer<QWidget> widget = child.Widget();
    QCloseEvent close;
    QCoreApplication::sendEvent(widget, &close);
    EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(child.Widget(), nullptr);
    ASSERT_NE(parent.Widget(), nullptr);
    EXPECT_TRUE(parent.Widget()->findChildren<QWidget*>().isEmpty());
}

} // namespace
