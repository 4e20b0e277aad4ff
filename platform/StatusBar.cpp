/*
 * Gives a frame's main window a status bar with one label per indicator id: a stretching message
 * pane for the separator and fixed panes for the others. Create has to succeed before
 * SetIndicators, which builds the ids and the labels as parallel lists, so one index serves both.
 * Messages and lock key states then reach their labels through SetPaneText.
 */
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/ControlBar.h"
#include "platform/FrameWnd.h"
#include "platform/LockKeys.h"
#include "platform/QtText.h"
#include "platform/Resource.h"

using platform::FromQt;
using platform::ToQt;

namespace {

// Zero marks an id that is no lock key, and RefreshIndicators leaves such a pane alone.
UINT LockKeyOfIndicator(UINT id) {
    switch (id) {
    case ID_INDICATOR_CAPS:
        return VK_CAPITAL;
    case ID_INDICATOR_NUM:
        return VK_NUMLOCK;
    case ID_INDICATOR_SCRL:
        return VK_SCROLL;
    default:
        return 0;
    }
}
} // namespace

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id) {
    // Only a QMainWindow can take a status bar, so a null parent or any other widget ends in
    // FALSE.
    auto* window = parent ? qobject_cast<QMainWindow*>(parent->Widget()) : nullptr;
    if (!window)
        return FALSE;
    auto* bar = new QStatusBar(window);
    bar->setSizeGripEnabled(true);
    // A bar paints its own face: the frame's white erase must not show through it.
    bar->setAutoFillBackground(true);
    AttachWidget(bar, parent, id);
    m_dwStyle = style;
    window->setStatusBar(bar);
    bar->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    auto* bar = qobject_cast<QStatusBar*>(m_pWidget);
    // Checked before anything is deleted, so a refused call leaves the old panes in place.
    if (!bar || !ids || count < 0)
        return FALSE;
    for (QWidget* pane : m_panes)
        delete pane;
    m_panes.clear();
    m_ids.assign(ids, ids + count);
    for (UINT id : m_ids) {
        auto* pane = new QLabel(bar);
        if (id == ID_SEPARATOR) {
            // The stretch of 1 takes the spare width, while permanent widgets stay at the right
            // end.
            bar->addWidget(pane, 1);
        } else {
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pane->setAlignment(Qt::AlignCenter);
            // Each indicator is as wide as its text, shown or not.
            pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(ToQt(AfxLoadString(id))) +
                                  8);
            bar->addPermanentWidget(pane);
        }
        m_panes.push_back(pane);
    }
    // Both calls find panes through the two lists, so they have to follow the loop.
    SetMessageText(CString());
    RefreshIndicators();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
    // The first match wins, so with two separators messages go to the first.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id)
            return static_cast<int>(i);
    return -1;
}

BOOL CStatusBar::SetPaneText(int index, const char* text) {
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return FALSE;
    static_cast<QLabel*>(m_panes[static_cast<size_t>(index)])->setText(ToQt(text));
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return CString();
    return FromQt(static_cast<QLabel*>(m_panes[static_cast<size_t>(index)])->text());
}

void CStatusBar::SetMessageText(const CString& text) {
    // Without a separator this is -1, which SetPaneText refuses, and the message is dropped.
    const int pane = CommandToIndex(ID_SEPARATOR);
    SetPaneText(pane,
                text.IsEmpty() ? AfxLoadString(AFX_IDS_IDLEMESSAGE).GetString() : text.GetString());
}

void CStatusBar::RefreshIndicators() {
    for (size_t i = 0; i < m_ids.size(); ++i) {
        const UINT key = LockKeyOfIndicator(m_ids[i]);
        if (!key)
            continue;
        // An unknown state counts as off, which empties the text but keeps the pane's minimum
        // width.
        const std::optional<bool> on = platform::LockKeyOn(key);
        SetPaneText(static_cast<int>(i),
                    on.value_or(false) ? AfxLoadString(m_ids[i]).GetString() : "");
    }
}
