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
// gets Qt's GUI layer started before it runs; one that draws nothing (the book loader, files,
// settings, dates, the fonts' characters through fontconfig) starts without it. A command
// registered without saying is taken to draw, so that it works whatever it calls. Measuring
// text (fonts, text metrics, a caption's width) needs the GUI layer: a command that measures
// draws.
//
// Where a command runs: every command file of this folder is built into tovaleen-tool-full.
// tovaleen-tool itself, which people run, holds only the commands named in tool_core_commands
// (tools/CMakeLists.txt); it links only the layers' core libraries and so never loads Qt's
// GUI libraries, which are most of a process's start-up. It hands any other command to
// tovaleen-tool-full with the same arguments. So a new command works as soon as its file
// registers; to start quickly it must draw nothing, register Drawing::DrawsNothing and be
// named there. It may read pictures through the image kit's inspection (imagekit/ImageKit.h:
// imagekit_client loads the kit at the first picture); anything else of widgets, printing,
// speech or the image kit fails that link, and such a command stays in tovaleen-tool-full.
enum class Drawing { Draws, DrawsNothing };

struct Registration {
    Registration(const char* name, const char* usage, CommandFunction run,
                 Drawing drawing = Drawing::Draws);
};

// Prints "usage: tovaleen-tool USAGE" on standard error and returns kUsageError.
int UsageError(const char* usage);

} // namespace tool
