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
#include <vector>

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

// Answers the modal windows that come up one after another, each with the next action, from a
// timer of the event loop they run in; one that an action leaves open is failed and cancelled.
// Fails when fewer windows came up than there are actions.
class ModalsInTurn {
public:
    explicit ModalsInTurn(std::vector<std::function<void(QDialog&)>> actions)
        : m_actions(std::move(actions)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerNext(); });
        m_timer.start(10);
    }
    ~ModalsInTurn() {
        m_timer.stop();
        EXPECT_EQ(m_next, m_actions.size()) << "fewer modal windows came up than expected";
    }
    ModalsInTurn(const ModalsInTurn&) = delete;
    ModalsInTurn& operator=(const ModalsInTurn&) = delete;

private:
    void AnswerNext() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (m_busy || !dialog || !dialog->isVisible() || m_next >= m_actions.size())
            return;
        m_busy = true;
        m_actions[m_next++](*dialog);
        m_busy = false;
        if (dialog->isVisible()) {
            ADD_FAILURE() << "modal window " << m_next << " is still open";
            dialog->done(QDialog::Rejected);
        }
    }

    std::vector<std::function<void(QDialog&)>> m_actions;
    size_t m_next = 0;
    bool m_busy = false;
    QTimer m_timer;
};
