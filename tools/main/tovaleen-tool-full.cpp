// tovaleen-tool-full: every command of tovaleen-tool, which hands it those that draw. Run
// directly it behaves as tovaleen-tool does.

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/ToolDrawing.h"
#include "platform/ToolRuntime.h"
#include "tools/Dispatch.h"
#include "tools/TerminalText.h"

int main(int argc, char** argv) {
    // Comes first because argv[1] is read from here on.
    if (argc < 2) {
        tool::PrintUsage(stderr);
        return tool::kUsageError;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        tool::PrintUsage(stdout);
        return tool::kSuccess;
    }
    const tool::Entry* command = tool::FindCommand(argv[1]);
    if (!command) {
        // The name is whatever was typed, so it goes through Shown before it reaches the terminal.
        std::fprintf(stderr, "tovaleen-tool: unknown command '%s'\n", tool::Shown(argv[1]).c_str());
        tool::PrintUsage(stderr);
        return tool::kUsageError;
    }
    platform::ToolRuntime runtime(tool::kApplicationName);
    // Made only for a command that draws. Declared after the runtime, it is destroyed before it,
    // and both last until RunCommand has returned.
    std::optional<platform::ToolDrawing> drawing;
    if (command->drawing == tool::Drawing::Draws)
        drawing.emplace(argc, argv);
    return tool::RunCommand(*command, argc, argv);
}
