#pragma once
// Windows: each CWnd hosts a Qt widget and turns its events into the program's messages.

#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/String.h"

class QWidget;

class CWnd : public CObject {
public:
    CWnd() = default;
    ~CWnd() override = default;

    // The client area: left and top are 0, right and bottom the width and height.
    void GetClientRect(RECT* rect) const;

    // For the platform: the widget this window hosts, or null before it is created.
    QWidget* Widget() const { return m_pWidget; }

protected:
    QWidget* m_pWidget = nullptr;
};
