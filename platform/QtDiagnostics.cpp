/*
 * Installs a message handler that drops Qt's messages below fatal; it affects only those issued
 * after the call, so earlier ones still appear.
 */
#include "platform/QtDiagnostics.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace platform {
namespace {

void PrintFatalOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

void KeepQtDiagnosticsQuiet() {
    if (qEnvironmentVariableIsEmpty(kQtWarningsVariable))
        qInstallMessageHandler(PrintFatalOnly);
}

} // namespace platform
