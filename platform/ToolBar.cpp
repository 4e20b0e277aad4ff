/*
 * Builds a toolbar as a Qt widget under a frame window and fills it from a resource that pairs
 * command ids with one strip of button pictures. CreateEx must succeed first, because LoadToolBar
 * and ButtonIds work on the widget it attaches. The buttons are actions obtained from the frame,
 * so an icon set here shows wherever the same action appears.
 */
#include <QAction>
#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <QToolBar>

#include "platform/ControlBar.h"
#include "platform/FrameWnd.h"
#include "platform/OwnIcons.h"
#include "platform/Resource.h"

void CControlBar::EnableDocking(DWORD dockStyle) {
    m_dwDockStyle = dockStyle;
}

// Null when the parent is missing or is not a frame; LoadToolBar then fails.
CFrameWnd* CControlBar::GetFrame() const {
    return dynamic_cast<CFrameWnd*>(GetParent());
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CFrameWnd* parent, DWORD, DWORD style, CRect, UINT id) {
    if (!parent || !parent->Widget())
        return FALSE;
    auto* toolbar = new QToolBar(parent->Widget());
    toolbar->setObjectName(QStringLiteral("toolbar%1").arg(id));
    // Flat buttons are Qt's own toolbar look; the handle is the gripper.
    toolbar->setMovable((style & CBRS_GRIPPER) != 0);
    toolbar->setFloatable(true);
    m_dwStyle = style;
    AttachWidget(toolbar, parent, id);
    toolbar->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id) {
    const platform::ToolbarResource* resource = platform::FindToolbar(id);
    auto* toolbar = qobject_cast<QToolBar*>(m_pWidget);
    CFrameWnd* frame = GetFrame();
    if (!resource || !toolbar || !frame)
        return FALSE;
    const QImage strip = platform::ImageFromResource(resource->bitmap);
    if (strip.isNull())
        return FALSE;
    // The toolbar is changed only from here on, so a failed load leaves it as it was.
    toolbar->setIconSize(QSize(resource->buttonWidth, resource->buttonHeight));
    // Counts pictures, not entries: separators take no place in the strip. With 16-pixel buttons,
    // the entries A, separator, B cut B at x = 16, not 32.
    int image = 0;
    for (UINT command : resource->buttons) {
        if (command == ID_SEPARATOR) {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = frame->EnsureCommandAction(command);
        QPixmap picture = QPixmap::fromImage(strip.copy(
            image * resource->buttonWidth, 0, resource->buttonWidth, resource->buttonHeight));
        // The button face grey of the strip is the toolbar's own face.
        picture.setMask(picture.createMaskFromColor(QColor(192, 192, 192)));
        action->setIcon(picture);
        if (action->text().isEmpty())
            action->setText(action->toolTip());
        toolbar->addAction(action);
        ++image;
    }
    return TRUE;
}

std::vector<UINT> CToolBar::ButtonIds() const {
    std::vector<UINT> ids;
    // Without a toolbar widget the list stays empty; an action that carries no data yields 0.
    if (auto* toolbar = qobject_cast<QToolBar*>(m_pWidget))
        for (QAction* action : toolbar->actions())
            ids.push_back(action->isSeparator() ? ID_SEPARATOR : action->data().toUInt());
    return ids;
}
