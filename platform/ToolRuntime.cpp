#include "platform/ToolRuntime.h"

#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/QtMessages.h"

namespace platform {

ToolRuntime::ToolRuntime(const char* applicationName) {
    KeepQtMessagesQuiet();
    QCoreApplication::setApplicationName(QString::fromUtf8(applicationName));
}

void ExecBesideThisProgram(const char* relativePath, char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        errno = error.value();
        return;
    }
    const std::filesystem::path program = self.parent_path() / relativePath;
    ::execv(program.c_str(), argv);
}

} // namespace platform
