#pragma once
// For the tool's two executables: the commands registered in each, found by name.

#include <cstdio>

#include "tools/Command.h"

namespace tool {

// The application the tool's settings belong to: the reader's.
constexpr const char* kApplicationName = "Nimbrel";

struct Entry {
    const char* usage;
    CommandFunction run;
    Drawing drawing;
};

// Lists every registered command's usage.
void PrintUsage(FILE* out);
// The command registered under `name`, or null.
const Entry* FindCommand(const char* name);
// Runs the command with the arguments after its name (argv[2] on).
int RunCommand(const Entry& command, int argc, char** argv);

} // namespace tool
