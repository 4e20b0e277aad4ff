#include "platform/ToolRuntime.h"

#include <QGuiApplication>

#include "platform/QtMessages.h"

namespace platform {
namespace {

// QGuiApplication keeps references to the arguments it was given.
struct Runtime {
    int* argc = nullptr;
    char** argv = nullptr;
    std::unique_ptr<QGuiApplication> gui;
};

Runtime& TheRuntime() {
    static Runtime runtime;
    return runtime;
}

} // namespace

ToolRuntime::ToolRuntime(int& argc, char** argv, const char* applicationName, bool drawing) {
    KeepQtMessagesQuiet();
    TheRuntime().argc = &argc;
    TheRuntime().argv = argv;
    QCoreApplication::setApplicationName(QString::fromUtf8(applicationName));
    if (drawing)
        StartGuiLayer();
}

ToolRuntime::~ToolRuntime() {
    TheRuntime() = Runtime{};
}

void StartGuiLayer() {
    Runtime& runtime = TheRuntime();
    if (runtime.gui || !runtime.argc)
        return;
    // Fonts and pictures need the GUI layer, but never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    runtime.gui = std::make_unique<QGuiApplication>(*runtime.argc, runtime.argv);
}

} // namespace platform
