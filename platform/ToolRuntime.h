#pragma once
// What a command-line tool starts of the platform before its command runs.

#include "platform/String.h"

namespace platform {

// Names the application (its settings are found by that name) and keeps Qt's diagnostics
// quiet. Starts no window system: strings, files, settings, dates and the book loader need
// none. One runtime per process, for as long as the command runs.
class ToolRuntime {
public:
    explicit ToolRuntime(const char* applicationName);
    ToolRuntime(const ToolRuntime&) = delete;
    ToolRuntime& operator=(const ToolRuntime&) = delete;
};

// The path of `relativePath` from the folder of this process's own executable; empty when the
// system cannot say where that lies.
CString PathBesideThisProgram(const char* relativePath);

// Replaces this process with the program at `relativePath` from the folder of this process's
// own executable (as the system knows it, whatever the caller or PATH named), run with `argv`.
// Returns only when that program could not be started, with errno telling why.
void ExecBesideThisProgram(const char* relativePath, char** argv);

// Loads the shared module at `relativePath` from the folder of this process's own executable
// and returns its handle for dlsym, or null (dlerror() tells why).
void* LoadBesideThisProgram(const char* relativePath);

} // namespace platform
