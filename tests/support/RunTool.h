#pragma once
// Runs tovaleen-tool and captures its standard output and exit status.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct ToolRun {
    int status;
    std::string output;
};

// Runs a shell command line and captures its standard output and exit status.
inline ToolRun RunShell(const std::string& command) {
    ToolRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline ToolRun RunTool(const std::string& arguments) {
    return RunShell(std::string(TOVALEEN_TOOL) + " " + arguments + " 2>/dev/null");
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }
