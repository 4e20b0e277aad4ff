#include <QAccessible>
#include <QWidget>

#include "platform/Accessibility.h"
#include "platform/Wnd.h"
#include "platform/QtText.h"

using platform::ToQt;

namespace {

platform::AccessibilityObserver g_observer = nullptr;

void Announce(QWidget* widget, QAccessible::Event change) {
    QAccessibleEvent event(widget, change);
    if (g_observer)
        g_observer(&event);
    QAccessible::updateAccessibility(&event);
}

} // namespace

platform::AccessibilityObserver platform::SetAccessibilityObserver(AccessibilityObserver observer) {
    AccessibilityObserver previous = g_observer;
    g_observer = observer;
    return previous;
}

// Qt keeps a widget's accessible name and description without announcing changes to them, so
// the changes are announced here, the name first: a page turn is heard before its caption.
void CWnd::SetAccessibleText(const char* name, const char* description) {
    if (!m_pWidget)
        return;
    const QString newName = ToQt(name);
    const QString newDescription = ToQt(description);
    const bool nameChanged = m_pWidget->accessibleName() != newName;
    const bool descriptionChanged = m_pWidget->accessibleDescription() != newDescription;
    m_pWidget->setAccessibleName(newName);
    m_pWidget->setAccessibleDescription(newDescription);
    if (nameChanged)
        Announce(m_pWidget, QAccessible::NameChanged);
    if (descriptionChanged)
        Announce(m_pWidget, QAccessible::DescriptionChanged);
}
