#pragma once
// What a command-line tool starts of the platform before its command runs.

namespace platform {

// Starts nothing but the quiet handling of Qt's diagnostics, unless `drawing`: then also
// the GUI layer, on the offscreen platform unless QT_QPA_PLATFORM names another, for fonts,
// text metrics and device contexts. Pictures, files, settings and the book loader need no
// layer. One runtime per process, for as long as the command runs.
class ToolRuntime {
public:
    ToolRuntime(int& argc, char** argv, const char* applicationName, bool drawing);
    ~ToolRuntime();
    ToolRuntime(const ToolRuntime&) = delete;
    ToolRuntime& operator=(const ToolRuntime&) = delete;
};

} // namespace platform
