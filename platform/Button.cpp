/*
 * Turns a Qt button's click into a WM_COMMAND message to the parent window. Create goes through
 * CWnd::Create with the class name BUTTON; CreateWidget builds the Qt widget and connects its
 * click.
 */
#include "platform/Button.h"

#include <QKeyEvent>
#include <QPushButton>

#include "platform/QtText.h"

using platform::ToQt;

namespace {

class PushButton : public QPushButton {
public:
    PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

protected:
    // Space clicks, as on the window system's buttons; every other key ends here instead of
    // travelling on to the parent window.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space)
            QPushButton::keyPressEvent(event);
        else
            event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space)
            QPushButton::keyReleaseEvent(event);
        else
            event->accept();
    }
    // Refusing the move sends Tab on to keyPressEvent, where it ends.
    bool focusNextPrevChild(bool) override { return false; }
};

} // namespace

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

QWidget* CButton::CreateWidget(const CREATESTRUCT& cs) {
    QWidget* parent = cs.hwndParent ? cs.hwndParent->Widget() : nullptr;
    auto* button = new PushButton(ToQt(cs.lpszName), parent);
    button->setFocusPolicy(Qt::ClickFocus);
    // Otherwise Enter could press the button when it stands in a dialog.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        // The low half carries the id and the high half BN_CLICKED, 0, so button 7 sends 7.
        if (CWnd* parentWnd = GetParent())
            parentWnd->SendMessage(WM_COMMAND, MAKELPARAM(static_cast<int>(m_nID), BN_CLICKED),
                                   reinterpret_cast<LPARAM>(this));
    });
    return button;
}
