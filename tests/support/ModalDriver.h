#pragma once
// Drives a real modal dialog from inside its own event loop: waits until it is the active modal
// window, then acts on it. A dialog that the actions leave open is failed and cancelled, so
// that a broken test ends instead of hanging.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

inline void WhenModalShows(std::function<void(QDialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        const bool shown =
            QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!shown || !dialog) {
            ADD_FAILURE() << "no modal dialog appeared";
            return;
        }
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->done(QDialog::Rejected);
        }
    });
}
