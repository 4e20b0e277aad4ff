// tovaleen-tool: the reader's companion for book authors, teachers and tests.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/ToolRuntime.h"
#include "tools/Command.h"

namespace tool {
namespace {

struct Entry {
    const char* usage;
    CommandFunction run;
    Drawing drawing;
};

// The map is built on the first call, so Registration objects in other source files can use it
// during start-up whatever order their files are initialised in. A plain global might not be
// constructed yet.
std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: tovaleen-tool COMMAND [ARGUMENTS]\n\ncommands:\n");
    // The map is ordered by name, so the commands print alphabetically and not in the order they
    // registered.
    for (const auto& [name, entry] : Commands())
        std::fprintf(out, "  tovaleen-tool %s\n", entry.usage);
}

} // namespace

Registration::Registration(const char* name, const char* usage, CommandFunction run,
                           Drawing drawing) {
    // A second registration of the same name replaces the first. The usage text is kept as a
    // pointer, so it must last as long as the program.
    Commands()[name] = {usage, run, drawing};
}

int UsageError(const char* usage) {
    std::fprintf(stderr, "usage: tovaleen-tool %s\n", usage);
    return kUsageError;
}

} // namespace tool

int main(int argc, char** argv) {
    if (argc < 2) {
        tool::PrintUsage(stderr);
        return tool::kUsageError;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        tool::PrintUsage(stdout);
        return tool::kSuccess;
    }
    auto found = tool::Commands().find(argv[1]);
    if (found == tool::Commands().end()) {
        std::fprintf(stderr, "tovaleen-tool: unknown command '%s'\n", argv[1]);
        tool::PrintUsage(stderr);
        return tool::kUsageError;
    }
    const tool::Entry& command = found->second;
    // Made after the lookup because it has to know whether the command draws; it lives until the
    // command has returned.
    platform::ToolRuntime runtime(argc, argv, "Nimbrel", command.drawing == tool::Drawing::Draws);
    return command.run(tool::Arguments(argv + 2, argv + argc));
}
