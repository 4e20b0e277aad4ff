#pragma once
// Qt's own diagnostics ("QStandardPaths: XDG_RUNTIME_DIR not set", font and plugin notes) are
// not the program's messages. The program shows what its users must know in its own words.

namespace platform {

// The environment variable that brings Qt's diagnostics back on standard error, for
// looking into a problem: set it to any non-empty value.
inline constexpr const char* kQtWarningsVariable = "TOVALEEN_QT_WARNINGS";

// Keeps Qt's diagnostics off standard error unless kQtWarningsVariable is set. A fatal one
// is still printed, since the program ends on it.
void KeepQtDiagnosticsQuiet();

// Called on the main thread when the display's connection is lost, just before Qt ends the
// process (it does so at once, without returning to the program): the last moment to end as
// the program would. Installed with the diagnostics' handler; null for none.
using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);

} // namespace platform
