#pragma once
// Runs tovaleen-tool and captures its standard output and exit status.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

inline std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

struct ToolResult {
    int status;
    std::string output;
    std::string errors;
};

// Runs `tovaleen-tool ARGUMENTS` in `folder`, keeping standard error apart, without Qt's own
// start-up notes.
inline ToolResult RunToolIn(const std::filesystem::path& folder, const std::string& arguments) {
    // Standard error goes beside the folder, not into it, so that no command reads it.
    const std::string errorsFile = folder.string() + ".err";
    const ToolRun run = RunShell("cd " + Quoted(folder.string()) + " && " + TOVALEEN_TOOL + " " +
                                 arguments + " 2>" + Quoted(errorsFile));
    std::ifstream in(errorsFile);
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(errorsFile);
    std::string errors;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("QStandardPaths:", 0) != 0)
            errors += line + "\n";
    return {run.status, run.output, errors};
}
