// tovaleen-tool: the reader's companion for book authors, teachers and tests.
//
// This executable holds the commands that draw nothing and loads none of Qt's GUI libraries
// (the image kit's only when a picture is read), so that they start quickly. Everything else (the
// commands that draw, usage, help and an unknown command) it hands to tovaleen-tool-full, which
// holds every command, with the same arguments.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ToolRuntime.h"
#include "tools/Dispatch.h"

int main(int argc, char** argv) {
    const tool::Entry* command = argc >= 2 ? tool::FindCommand(argv[1]) : nullptr;
    if (command && command->drawing == tool::Drawing::DrawsNothing) {
        platform::ToolRuntime runtime(tool::kApplicationName);
        return tool::RunCommand(*command, argc, argv);
    }
    platform::ExecBesideThisProgram(TOVALEEN_FULL_TOOL, argv);
    std::fprintf(stderr, "tovaleen-tool: cannot start %s: %s\n", TOVALEEN_FULL_TOOL,
                 std::strerror(errno));
    return tool::kFailure;
}
