#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <array>
#include <map>

#include "platform/Accessibility.h"
#include "platform/QtText.h"
#include "platform/Wnd.h"
#include "platform/WndHost.h"

using platform::ToQt;

namespace {

platform::AccessibilityObserver g_observer = nullptr;

void Announce(QWidget* widget, QAccessible::Event change) {
    QAccessibleEvent event(widget, change);
    if (g_observer)
        g_observer(&event);
    QAccessible::updateAccessibility(&event);
}

// What a window presents to a screen reader: an item inside the window that takes the
// accessible focus and carries the text. Qt's bridge announces a name change without the new
// name, which Orca then cannot speak; a focus change it presents in full.
class PresentedItem : public QAccessibleInterface {
public:
    explicit PresentedItem(QWidget* widget) : m_widget(widget) {}

    void Carry(const QString& name, const QString& description) {
        m_name = name;
        m_description = description;
    }

    bool isValid() const override { return m_widget; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_widget ? QAccessible::queryAccessibleInterface(m_widget) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name          ? m_name
               : which == QAccessible::Description ? m_description
                                                   : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Inside the window by a pixel: a screen reader takes objects of one role, name and place
    // for one object, and would not present the item that repeats the window's name.
    QRect rect() const override {
        if (!m_widget)
            return QRect();
        return QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size()).adjusted(1, 1, -1, -1);
    }
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = m_widget && m_widget->hasFocus();
        state.invisible = !m_widget || !m_widget->isVisible();
        return state;
    }

private:
    QPointer<QWidget> m_widget;
    QString m_name;
    QString m_description;
};

// Two items a window, taking turns: a screen reader presents a focus change only when the
// focus moves to another object.
struct PresentedItems {
    std::array<QAccessible::Id, 2> ids{};
    int next = 0;
};

std::map<QWidget*, PresentedItems>& AllPresentedItems() {
    static std::map<QWidget*, PresentedItems> itemsOf;
    return itemsOf;
}

// The items of `widget`, or null when it never presented any.
const PresentedItems* FindItems(const QWidget* widget) {
    auto found = AllPresentedItems().find(const_cast<QWidget*>(widget));
    return found == AllPresentedItems().end() ? nullptr : &found->second;
}

PresentedItems& ItemsOf(QWidget* widget) {
    auto& itemsOf = AllPresentedItems();
    auto found = itemsOf.find(widget);
    if (found != itemsOf.end())
        return found->second;
    PresentedItems& items = itemsOf[widget];
    for (QAccessible::Id& id : items.ids)
        id = QAccessible::registerAccessibleInterface(new PresentedItem(widget));
    QObject::connect(widget, &QObject::destroyed, [widget] {
        for (QAccessible::Id id : AllPresentedItems()[widget].ids)
            QAccessible::deleteAccessibleInterface(id);
        AllPresentedItems().erase(widget);
    });
    return items;
}

// A plain window lists its presented items after its child windows: a screen reader takes an
// object that its parent does not list for one that is gone.
class HostAccessible : public QAccessibleWidget {
public:
    explicit HostAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    int childCount() const override { return Base() + (FindItems(widget()) ? kItems : 0); }
    QAccessibleInterface* child(int index) const override {
        const PresentedItems* items = FindItems(widget());
        if (index < Base() || !items)
            return QAccessibleWidget::child(index);
        return index - Base() < kItems
                   ? QAccessible::accessibleInterface(items->ids[size_t(index - Base())])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const PresentedItems* items = FindItems(widget()))
            for (int i = 0; i < kItems; ++i)
                if (QAccessible::accessibleInterface(items->ids[size_t(i)]) == child)
                    return Base() + i;
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    static constexpr int kItems = 2;
    int Base() const { return QAccessibleWidget::childCount(); }
};

// Plain host windows get HostAccessible; every other widget keeps Qt's own interface.
QAccessibleInterface* HostAccessibleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->metaObject() != &QWidget::staticMetaObject ||
        !dynamic_cast<platform::HostLink*>(widget))
        return nullptr;
    return new HostAccessible(widget);
}

void InstallHostAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(HostAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

void platform::UpdateAccessibility(QAccessibleEvent* event) {
    if (g_observer)
        g_observer(event);
    QAccessible::updateAccessibility(event);
}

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
    InstallHostAccessible(); // before Qt makes the window's interface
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

void CWnd::SetAccessibleDescription(const char* description) {
    if (m_pWidget)
        SetAccessibleText(m_pWidget->accessibleName().toUtf8().constData(), description);
}

void CWnd::PresentToScreenReader(const char* name, const char* description) {
    if (!m_pWidget || !m_pWidget->hasFocus())
        return;
    InstallHostAccessible();
    PresentedItems& items = ItemsOf(m_pWidget);
    const QAccessible::Id id = items.ids[static_cast<size_t>(items.next)];
    items.next = 1 - items.next;
    auto* item = static_cast<PresentedItem*>(QAccessible::accessibleInterface(id));
    item->Carry(ToQt(name), ToQt(description));
    QAccessibleEvent event(item, QAccessible::Focus);
    if (g_observer)
        g_observer(&event);
    QAccessible::updateAccessibility(&event);
}
