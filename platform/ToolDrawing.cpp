#include "platform/ToolDrawing.h"

#include <QGuiApplication>
#include <memory>

namespace platform {
namespace {

// The one GUI application of a tool's run; it keeps references to the arguments it was given.
std::unique_ptr<QGuiApplication>& GuiLayer() {
    static std::unique_ptr<QGuiApplication> application;
    return application;
}

} // namespace

ToolDrawing::ToolDrawing(int& argc, char** argv) {
    // Fonts need the GUI layer, but never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuiLayer() = std::make_unique<QGuiApplication>(argc, argv);
}

ToolDrawing::~ToolDrawing() {
    GuiLayer().reset();
}

} // namespace platform
