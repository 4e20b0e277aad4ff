// The commands registered in this executable, and how one is chosen from the command line.

#include <cstdio>
#include <map>
#include <string>

#include "tools/Command.h"
#include "tools/Dispatch.h"

namespace tool {
namespace {

// Built on first use, because registrations are static objects in other files and the order in
// which files are initialised isn't fixed; a plain global map might be used before it exists.
std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

} // namespace

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: tovaleen-tool COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const auto& [name, entry] : Commands())
        std::fprintf(out, "  tovaleen-tool %s\n", entry.usage);
}

const Entry* FindCommand(const char* name) {
    const auto found = Commands().find(name);
    return found == Commands().end() ? nullptr : &found->second;
}

int RunCommand(const Entry& command, int argc, char** argv) {
    // Needs argc of at least 2; with exactly 2 the command gets an empty list.
    return command.run(Arguments(argv + 2, argv + argc));
}

Registration::Registration(const char* name, const char* usage, CommandFunction run,
                           Drawing drawing) {
    // The usage pointer is kept, not its text, so it must stay valid as long as the program runs.
    Commands()[name] = {usage, run, drawing};
}

int UsageError(const char* usage) {
    std::fprintf(stderr, "usage: tovaleen-tool %s\n", usage);
    return kUsageError;
}

} // namespace tool
