// The tool's standard error is for its own messages, and the commands that draw nothing start
// no GUI layer: they run even where no Qt platform can start.

#include <gtest/gtest.h>

#include "book/BookFixture.h"
#include "support/RunTool.h"

namespace {

const std::string kSample = std::string(TOVALEEN_SOURCE_DIR) + "/books/sample";

struct Command {
    const char* name;
    std::string arguments;
    bool draws;
};

std::vector<Command> Commands(const BookFiles& files) {
    const std::string out = Quoted((files.Folder() / "out.png").string());
    const std::string book = Quoted(kSample + "/sample.ubk");
    return {
        {"check", "check " + book, false},
        {"picture", "picture -o " + out + " " + Quoted(kSample + "/kite.jpg"), false},
        {"reader", "reader", false},
        {"log", "log " + Quoted(files.Folder() / "empty.log"), false},
        {"render", "render " + book + " --page 1 -o " + out, true},
    };
}

// Standard error alone, with the settings and the runtime folder of a bare session.
ToolRun RunForStderr(const BookFiles& files, const std::string& environment,
                     const std::string& arguments) {
    const std::string settings = Quoted((files.Folder() / "config").string());
    return RunShell("env -u XDG_RUNTIME_DIR XDG_CONFIG_HOME=" + settings + " " + environment + " " +
                    TOVALEEN_TOOL + " " + arguments + " 2>&1 >/dev/null");
}

TEST(QuietTool, EveryCommandKeepsQtOffStandardError) {
    BookFiles files;
    files.Write("empty.log", "");
    for (const Command& command : Commands(files)) {
        SCOPED_TRACE(command.name);
        const ToolRun run = RunForStderr(files, "QT_QPA_PLATFORM=offscreen", command.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "");
    }
}

TEST(QuietTool, OnlyTheCommandsThatDrawStartTheGuiLayer) {
    BookFiles files;
    files.Write("empty.log", "");
    for (const Command& command : Commands(files)) {
        SCOPED_TRACE(command.name);
        const ToolRun run =
            RunForStderr(files, "QT_QPA_PLATFORM=no-such-platform", command.arguments);
        if (command.draws) {
            // Qt cannot start the platform; the one message that says why gets through.
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.output.find("no Qt platform plugin could be initialized"),
                      std::string::npos)
                << run.output;
        } else {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.output, "");
        }
    }
}

TEST(QuietTool, QtDiagnosticsComeBackWhenAskedFor) {
    BookFiles files;
    const std::string render = "render " + Quoted(kSample + "/sample.ubk") + " --page 1 -o " +
                               Quoted((files.Folder() / "out.png").string());
    const ToolRun run =
        RunForStderr(files, "QT_QPA_PLATFORM=offscreen TOVALEEN_QT_WARNINGS=1", render);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("XDG_RUNTIME_DIR"), std::string::npos) << run.output;
}

} // namespace
