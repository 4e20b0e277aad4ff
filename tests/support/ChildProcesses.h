#pragma once
// The child processes of this process, zombies among them, found through /proc by their
// parent: a kernel need not list a thread's children.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Each child's name (its program's, cut to 15 bytes as the kernel keeps it).
inline std::vector<std::string> ChildProcesses() {
    std::vector<std::string> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // "PID (NAME) STATE PPID ...": the name may hold spaces and brackets.
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long parent = 0;
        if (rest >> state >> parent && parent == ::getpid())
            children.push_back(line.substr(open + 1, close - open - 1));
    }
    return children;
}
