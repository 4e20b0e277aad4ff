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

// Whether a command draws: text, fonts, text metrics, device contexts. A command that draws
// gets Qt's GUI layer started before it runs, which is most of the tool's start-up; one that
// draws nothing (the book loader, pictures through the image kit, files, settings) starts
// without it. A command registered without saying is taken to draw, so that it works
// whatever it calls; a command that draws nothing says so. Measuring text (fonts, text
// metrics, a caption's width) needs the GUI layer: a command that measures draws.
enum class Drawing { Draws, DrawsNothing };

struct Registration {
    Registration(const char* name, const char* usage, CommandFunction run,
                 Drawing drawing = Drawing::Draws);
};

// Prints "usage: tovaleen-tool USAGE" on standard error and returns kUsageError.
int UsageError(const char* usage);

} // namespace tool
