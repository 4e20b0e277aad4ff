#pragma once
// The tool's commands. Each command file registers itself with a static Registration.

#include <string>
#include <vector>

namespace tool {

using Arguments = std::vector<std::string>;

// Exit statuses shared by every command.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

using CommandFunction = int (*)(const Arguments& arguments);

struct Registration {
    Registration(const char* name, const char* usage, CommandFunction run);
};

// Prints "usage: tovaleen-tool USAGE" on standard error and returns kUsageError.
int UsageError(const char* usage);

} // namespace tool
