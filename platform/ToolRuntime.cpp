/*
 * Names a tool's application and finds files from the folder of the running executable. Linux
 * gives that executable as the link /proc/self/exe. Path lookup, exec and module loading share one
 * helper, whose empty path means failure.
 */
#include "platform/ToolRuntime.h"

#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/QtDiagnostics.h"

namespace platform {

ToolRuntime::ToolRuntime(const char* applicationName) {
    KeepQtDiagnosticsQuiet();
    QCoreApplication::setApplicationName(QString::fromUtf8(applicationName));
}

namespace {

// The file at `relativePath` from this process's executable; empty when the system cannot say
// where that lies (errno then tells why).
std::filesystem::path BesideThisProgram(const char* relativePath) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        errno = error.value();
        return {};
    }
    return self.parent_path() / relativePath;
}

} // namespace

CString PathBesideThisProgram(const char* relativePath) {
    // Normalizing is textual and touches no disk: ../lib/x from /opt/app/bin/tool gives
    // /opt/app/lib/x, and an empty path stays empty.
    return CString(BesideThisProgram(relativePath).lexically_normal().string());
}

void ExecBesideThisProgram(const char* relativePath, char** argv) {
    const std::filesystem::path program = BesideThisProgram(relativePath);
    if (!program.empty())
        ::execv(program.c_str(), argv);
}

void* LoadBesideThisProgram(const char* relativePath) {
    const std::filesystem::path module = BesideThisProgram(relativePath);
    // RTLD_NOW makes an unresolved function fail here rather than at its first call.
    return module.empty() ? nullptr : ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace platform
