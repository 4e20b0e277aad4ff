/*
 * Stacks a wait cursor for an object's lifetime.
 */
#include "platform/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

BusyCursor::BusyCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_bShown = true;
    }
}

BusyCursor::~BusyCursor() {
    // Pops only what the constructor pushed, keeping Qt's override stack balanced.
    if (m_bShown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
