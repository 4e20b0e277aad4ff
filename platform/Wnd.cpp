#include "platform/Wnd.h"

#include <QWidget>

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (m_pWidget) {
        rect->right = m_pWidget->width();
        rect->bottom = m_pWidget->height();
    }
}
