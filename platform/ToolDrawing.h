#pragma once
// The GUI layer a command-line tool starts for a command that draws.

namespace platform {

// Qt's GUI layer, on the offscreen platform unless QT_QPA_PLATFORM names another, for fonts,
// text metrics and device contexts; started after the tool's runtime, for as long as the
// command runs.
class ToolDrawing {
public:
    ToolDrawing(int& argc, char** argv);
    ~ToolDrawing();
    ToolDrawing(const ToolDrawing&) = delete;
    ToolDrawing& operator=(const ToolDrawing&) = delete;
};

} // namespace platform
