#pragma once
// For the platform only: noticing that the program's screen went away under it, and leaving the
// modal windows that nobody can answer any more.

namespace platform {

// From now on, the main window's window destroyed by someone else (xdotool windowclose, a
// client that kills it), which Qt takes no notice of, ends the program through
// CWinApp::EndWithoutScreen. Installed once.
void WatchForLostScreen();

// Ends every modal window that is open, innermost first, as cancelled, without asking the
// program (a dialog's Cancel may ask a question).
void CancelModalWindows();

} // namespace platform
