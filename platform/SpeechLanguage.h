#pragma once
// Which language a text is spoken in, and which of the engine's voices speaks it.

#include <vector>

#include "platform/String.h"

namespace platform {

struct SpeechVoice {
    CString name;
    CString language; // as the engine lists it: "en-GB", "hi", "cmn"
};

// The language that the text's script implies, by its first strong character ("hi" for
// Devanagari, "zh" for Han, ...; a text holding any kana is "ja"); empty for Latin, for other
// scripts and for a text without a strong character.
CString ScriptLanguage(const CString& text);

// The language's name in English ("Hindi" for "hi"); the code itself when it names none.
CString LanguageName(const CString& code);

// The language of the user's locale ("de" for de_AT); empty for the C locale.
CString LocaleLanguage();

// Whether a voice's language serves a language: by the language, not the exact code ("en"
// serves "en-GB"; a Mandarin voice listed as "cmn" serves "zh").
bool VoiceSpeaks(const CString& voiceLanguage, const CString& language);

// What a text is spoken with: the language to ask for and, when the stored voice speaks it,
// that voice; neither when no voice speaks the text's language.
struct SpeechVoiceChoice {
    bool found = false;
    CString language; // empty: the engine's current language stays
    CString voice;    // by name; empty only before the voices are listed
    CString wanted;   // the language looked for, for a message when none is found
};

// `scriptLanguage` from ScriptLanguage, `stored` the voice the user chose (may be empty or
// gone), `voices` the engine's voices or null while they are not listed (then a text of no
// particular script keeps the stored voice, or takes `locale`), `locale` from LocaleLanguage.
// A text of no particular script takes the stored voice's language, else the locale's, else
// English.
SpeechVoiceChoice ChooseVoice(const CString& scriptLanguage, const CString& stored,
                              const std::vector<SpeechVoice>* voices, const CString& locale);

// Whether ChooseVoice needs the engine's voices for a text of this script's language: only a
// language of its own does, since listing them takes the engine seconds.
bool NeedsVoiceList(const CString& scriptLanguage);

} // namespace platform
