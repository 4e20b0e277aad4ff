// The language a text is spoken in, and the voice chosen for it.
#include <gtest/gtest.h>

#include "platform/SpeechLanguage.h"

namespace {

using platform::ChooseVoice;
using platform::ScriptLanguage;
using platform::SpeechVoice;

struct ScriptCase {
    const char* text;
    const char* language;
};

// The script decides, not the tongue, so Urdu in Arabic letters gives ar. A Han letter alone does
// not settle on Chinese, since kana later in the text changes the answer to ja. An empty answer
// means that the script names no language, as for Latin, or that the text has no letter at all.
TEST(ScriptLanguage, FirstStrongCharacterNamesTheLanguage) {
    const ScriptCase cases[] = {
        {"लाल पतंग", "hi"},
        {"লাল ঘুড়ি", "bn"},
        {"சிவப்பு பட்டம்", "ta"},
        {"ว่าว สีแดง", "th"},
        {"الطائرة الحمراء", "ar"},
        {"لال پتنگ", "ar"}, // Urdu
        {"העפיפון האדום", "he"},
        {"ቀዩ ካይት", "am"},
        {"红色的 风筝", "zh"},
        {"파란 연", "ko"},
        {"Красный змей", "ru"},
        {"Ο κόκκινος", "el"},
        {"赤い たこが", "ja"}, // Han first, but kana makes it Japanese
        {"たこ", "ja"},
        {"カイト", "ja"},
        {"12, «लाल»", "hi"}, // digits and punctuation are not strong
        {"Kite लाल", ""},    // Latin first: no language of its own
        {"Ünïcödé", ""},
        {"", ""},
        {"123 !?", ""},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(ScriptLanguage(c.text).str(), c.language) << c.text;
}

// The engine's voices as speech-dispatcher lists espeak-ng's, in part.
const std::vector<SpeechVoice> kVoices = {
    {"English (Great Britain)", "en-GB"},
    {"Hindi", "hi"},
    {"Chinese (Mandarin, latin as English)", "cmn"},
    {"Greek", "el"},
    {"Urdu", "ur"},
};

struct ChoiceCase {
    const char* name;
    const char* script; // ScriptLanguage's answer
    const char* stored;
    // False passes a null pointer for the voices, which is not the same as a list without a match.
    bool listed;
    const char* locale;
    // Can be true with an empty voice: the language alone is then the answer.
    bool found;
    const char* language;
    const char* voice;
};

// A script with a language needs a voice that speaks it: the stored one if it does, else another
// from the list, else nothing is found. A text without one takes the stored voice if it is listed
// or no list is given, and otherwise falls back to the locale's language, or en for an empty
// locale. So with Gone stored and en as the locale, the en-GB voice is taken.
TEST(ChooseVoice, ByTheLanguageOfTheScriptTheStoredVoiceAndTheLocale) {
    const ChoiceCase cases[] = {
        {"a script's language by its voice's code", "hi", "", true, "de", true, "hi", "Hindi"},
        {"Chinese by a Mandarin voice", "zh", "", true, "", true, "cmn",
         "Chinese (Mandarin, latin as English)"},
        {"no voice for the language", "th", "", true, "", false, "", ""},
        {"the stored voice for its own language", "el", "Greek", true, "", true, "el", "Greek"},
        {"the stored voice not for another", "hi", "Greek", true, "", true, "hi", "Hindi"},
        {"Latin in the stored voice's language", "", "Greek", true, "de", true, "el", "Greek"},
        {"Latin in the stored voice before any listing", "", "Greek", false, "de", true, "",
         "Greek"},
        {"Latin in the locale's language when the stored voice is gone", "", "Gone", true, "en",
         true, "en-GB", "English (Great Britain)"},
        {"Latin in the locale's language, which no voice speaks", "", "", true, "de", true, "de",
         ""},
        {"Latin in the locale's language", "", "", false, "fr", true, "fr", ""},
        {"Latin in English under the C locale", "", "", false, "", true, "en", ""},
    };
    for (const ChoiceCase& c : cases) {
        const auto choice =
            ChooseVoice(c.script, c.stored, c.listed ? &kVoices : nullptr, c.locale);
        EXPECT_EQ(choice.found, c.found) << c.name;
        EXPECT_EQ(choice.language.str(), c.language) << c.name;
        EXPECT_EQ(choice.voice.str(), c.voice) << c.name;
    }
    // A failed choice leaves language empty but keeps the language it looked for in wanted.
    EXPECT_EQ(ChooseVoice("th", "", &kVoices, "").wanted.str(), "th");
}

TEST(VoiceSpeaks, ByTheLanguageNotTheExactCode) {
    // The language part of the code is compared in any letter case and must match whole, so eng is
    // not en. cmn and yue count as zh because they are the codes of Mandarin and Cantonese.
    EXPECT_TRUE(platform::VoiceSpeaks("en-GB-SCOTLAND", "en"));
    EXPECT_TRUE(platform::VoiceSpeaks("EN_us", "en"));
    EXPECT_TRUE(platform::VoiceSpeaks("cmn", "zh"));
    EXPECT_TRUE(platform::VoiceSpeaks("yue", "zh"));
    EXPECT_FALSE(platform::VoiceSpeaks("hu", "hi"));
    EXPECT_FALSE(platform::VoiceSpeaks("eng", "en"));
    EXPECT_FALSE(platform::VoiceSpeaks("", ""));
}

} // namespace
