/*
 * Filters Qt's messages through one process-wide handler and turns a single known warning into a
 * callback, which can fire only once that handler is installed.
 */
#include "platform/QtDiagnostics.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <QtGlobal>
#include <cstdio>

namespace platform {
namespace {

// What Qt's X11 platform says before it calls exit(1) on a broken display connection.
constexpr const char* kDisplayLostWarning = "The X11 connection broke";

DisplayLostHandler g_displayLost = nullptr;
bool g_showAll = false;

void Diagnose(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_showAll || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    const QCoreApplication* app = QCoreApplication::instance();
    // A matching warning counts only on the application object's own thread; before that object
    // exists, or from another thread, it triggers nothing.
    if (type == QtWarningMsg && g_displayLost && app && QThread::currentThread() == app->thread() &&
        message.startsWith(QLatin1String(kDisplayLostWarning))) {
        // Cleared before the call, so a matching warning raised inside the handler can't enter it
        // again.
        const DisplayLostHandler handler = g_displayLost;
        g_displayLost = nullptr; // once
        handler();
    }
}

} // namespace

void KeepQtDiagnosticsQuiet() {
    g_showAll = !qEnvironmentVariableIsEmpty(kQtWarningsVariable);
    qInstallMessageHandler(Diagnose);
}

void SetDisplayLostHandler(DisplayLostHandler handler) {
    g_displayLost = handler;
}

} // namespace platform
