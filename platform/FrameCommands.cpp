// The frame's commands: menus and toolbar buttons share one action per command, whose state
// the update mechanism sets; accelerators run enabled commands and swallow the others.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusTipEvent>

#include "platform/FrameWnd.h"
#include "platform/QtText.h"
#include "platform/Resource.h"
#include "platform/WinApp.h"
#include "platform/WndHost.h"

using platform::ToQt;

namespace {

// FVIRTKEY is set from the start because TranslateAccelerator compares the whole flags byte for
// equality: Ctrl+Shift gives FVIRTKEY | FSHIFT | FCONTROL and nothing less will match. Modifiers
// other than these three, such as the keypad one, are dropped and so do not prevent a match.
BYTE ModifierFlags(Qt::KeyboardModifiers modifiers) {
    BYTE flags = FVIRTKEY;
    if (modifiers & Qt::ShiftModifier)
        flags |= FSHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= FCONTROL;
    if (modifiers & Qt::AltModifier)
        flags |= FALT;
    return flags;
}

// Qt shows no status text for a greyed menu item, yet such an item's text may say why it is
// greyed. The text is posted so that it comes after the menu's own emptying of the pane.
class GreyedItemStatusText : public QObject {
public:
    // The menu is the parent, so the filter goes when the menu goes.
    GreyedItemStatusText(QMenu* menu, QWidget* window) : QObject(menu), m_window(window) {
        menu->installEventFilter(this);
    }

protected:
    // Returns false for every event, so the menu still handles the mouse move itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseMove)
            return false;
        auto* menu = static_cast<QMenu*>(watched);
        QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (action && !action->isEnabled() && !action->isSeparator() && m_window)
            QCoreApplication::postEvent(m_window, new QStatusTipEvent(action->statusTip()));
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QAction* CFrameWnd::CommandAction(UINT id) const {
    auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// Needs the frame's widget to exist, as it becomes the parent that deletes the action; m_actions
// only points to it. Field 0 of the command's string is the status text and field 1 the tooltip;
// with field 1 empty, Qt's default tooltip stays.
QAction* CFrameWnd::EnsureCommandAction(UINT id) {
    if (QAction* action = CommandAction(id))
        return action;
    auto* action = new QAction(Widget());
    action->setData(id);
    action->setStatusTip(ToQt(AfxLoadStringField(id, 0)));
    const CString tip = AfxLoadStringField(id, 1);
    if (!tip.IsEmpty())
        action->setToolTip(ToQt(tip));
    // A click takes the same WM_COMMAND path as an accelerator, so both meet the same handlers.
    QObject::connect(action, &QAction::triggered, action,
                     [this, id] { SendMessage(WM_COMMAND, id); });
    m_actions[id] = action;
    return action;
}

// The resource is one flat list in which a change of menu name starts the next menu. A menu's
// items must therefore stand together: File, Edit, File would make three menus, two of them called
// File.
void CFrameWnd::BuildMenus(UINT resourceId) {
    const platform::MenuResource* resource = platform::FindMenu(resourceId);
    auto* window = qobject_cast<QMainWindow*>(Widget());
    if (!resource || !window)
        return;
    QMenu* menu = nullptr;
    const char* menuName = nullptr;
    for (const platform::MenuItem& item : resource->items) {
        // The test of `menu` comes first because menuName is still null for the first item and
        // must not be compared.
        if (!menu || std::string_view(item.menu) != menuName) {
            menuName = item.menu;
            menu = window->menuBar()->addMenu(ToQt(item.menu));
            new GreyedItemStatusText(menu, window);
            QObject::connect(menu, &QMenu::aboutToShow, menu, [this] {
                RefreshRecentFileItems();
                UpdateCommandStates();
            });
        }
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = EnsureCommandAction(item.id);
        action->setText(ToQt(item.text));
        // Only the starting state; UpdateCommandStates replaces it before the menu is shown.
        action->setEnabled(!(item.flags & platform::MF_GRAYED));
        menu->addAction(action);
        // The resource text of the first entry is kept, since RefreshRecentFileItems overwrites it
        // with a path and needs it back when the list is empty.
        if (item.id == ID_FILE_MRU_FILE1) {
            m_strRecentFilePlaceholder = item.text;
            // The other entries of the list stand right after the first, hidden while unused.
            for (UINT more = ID_FILE_MRU_FILE1 + 1; more <= ID_FILE_MRU_FILE4; ++more) {
                QAction* entry = EnsureCommandAction(more);
                entry->setStatusTip(action->statusTip());
                entry->setVisible(false);
                menu->addAction(entry);
            }
        }
    }
}

// With two files listed, the first two entries show them and the other two are hidden; with none,
// the first shows the placeholder. Checking only the first action for null relies on BuildMenus
// making all four together.
void CFrameWnd::RefreshRecentFileItems() {
    CWinApp* app = AfxGetApp();
    QAction* first = CommandAction(ID_FILE_MRU_FILE1);
    if (!app || !first)
        return;
    const CRecentFileList& list = app->RecentFiles();
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id) {
        QAction* action = CommandAction(id);
        const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
        if (index < list.GetCount()) {
            QString path = ToQt(list[index]);
            // A single & would mark a mnemonic and vanish, so a file named R&D is set as R&&D.
            path.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // The path goes in last, so a %1 within it is not taken for a place to fill.
            action->setText(QStringLiteral("&%1 %2").arg(index + 1).arg(path));
            action->setVisible(true);
        } else if (id == ID_FILE_MRU_FILE1) {
            action->setText(ToQt(m_strRecentFilePlaceholder));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

// Each command gets a fresh CCmdUI, so no state carries over from the one before. setChecked does
// not emit triggered, so a refresh runs no command.
void CFrameWnd::UpdateCommandStates() {
    for (auto& [id, action] : m_actions) {
        CCmdUI state;
        state.m_nID = id;
        state.DoUpdate(this);
        action->setEnabled(state.m_bEnabled);
        action->setCheckable(state.m_bCheckable);
        if (state.m_bCheckable)
            action->setChecked(state.m_bChecked);
        const CString& status =
            state.m_strStatusText.IsEmpty() ? AfxLoadStringField(id, 0) : state.m_strStatusText;
        action->setStatusTip(ToQt(status));
    }
}

// Key and modifiers must both match exactly, so an entry for Ctrl+S ignores Ctrl+Shift+S, and the
// first matching entry wins. A key without a virtual key code is left to Qt.
BOOL CFrameWnd::TranslateAccelerator(const QKeyEvent& event) {
    const platform::AcceleratorResource* table = platform::FindAccelerators(m_nIDResource);
    const UINT key = platform::VirtualKeyFromQt(event.key());
    if (!table || !key)
        return FALSE;
    const BYTE flags = ModifierFlags(event.modifiers());
    for (const platform::Accelerator& entry : table->entries) {
        if (entry.key != key || entry.flags != flags)
            continue;
        SendMessage(WM_COMMAND, entry.command); // a disabled command is swallowed there
        return TRUE;
    }
    return FALSE;
}
