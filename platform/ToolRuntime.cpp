#include "platform/ToolRuntime.h"

#include <QGuiApplication>
#include <memory>

#include "platform/QtMessages.h"

namespace platform {
namespace {

// The one GUI application of a tool's run; it keeps references to the arguments it was given.
std::unique_ptr<QGuiApplication>& GuiLayer() {
    static std::unique_ptr<QGuiApplication> application;
    return application;
}

} // namespace

ToolRuntime::ToolRuntime(int& argc, char** argv, const char* applicationName, bool drawing) {
    KeepQtMessagesQuiet();
    QCoreApplication::setApplicationName(QString::fromUtf8(applicationName));
    if (!drawing)
        return;
    // Fonts need the GUI layer, but never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuiLayer() = std::make_unique<QGuiApplication>(argc, argv);
}

ToolRuntime::~ToolRuntime() {
    GuiLayer().reset();
}

} // namespace platform
