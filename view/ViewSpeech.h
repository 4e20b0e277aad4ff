#pragma once
// Read-aloud's settings and texts, shared by the reader and its tool.

#include "platform/Settings.h"
#include "platform/String.h"

namespace readaloud {

// The settings of read-aloud, shared by the reader and its tool.
inline constexpr const char* kSection = kSettingsSection;
inline constexpr const char* kEntry = "Read Aloud";
inline constexpr const char* kVoiceEntry = "Voice";
inline constexpr const char* kRateEntry = "Rate";
inline constexpr const char* kNeedsEngine =
    "Read Aloud needs a speech engine: install speech-dispatcher";
// Reading along: each page read aloud with the highlight following the voice, and after the
// last word and a pause of this many seconds (0: never) the next page.
inline constexpr const char* kReadAlongEntry = "Read Along";
inline constexpr const char* kTurnEntry = "Turn Pages After";
inline constexpr int kMaxTurnSeconds = 3600;
// The status bar's note when a page is left unread, with the language's name.
inline constexpr const char* kNoVoiceFormat = "No voice reads %s";

// A stored "Turn Pages After": whole seconds from 0 to kMaxTurnSeconds; 0 for anything else.
int TurnSecondsOf(int stored);

// A speech rate as stored: a decimal number from -1 (slowest) to 1; false for anything else.
bool ParseRate(const CString& text, double& rate);

} // namespace readaloud
