/*
 * Picks the language and voice a text is spoken with, from the scripts of its characters.
 * ScriptLanguage turns a text into a language code, or into nothing when its script settles none.
 * ChooseVoice then weighs that code against the stored voice, the engine's listed voices and the
 * locale, comparing codes by their primary subtag. The speech thread asks NeedsVoiceList in
 * between, so that the slow listing is fetched only for a text that needs it. Nothing is kept
 * between calls.
 */
#include "platform/SpeechLanguage.h"

#include <QChar>
#include <QLocale>
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/QtText.h"

namespace platform {
namespace {

// A script and the one language assumed for text in it, so Cyrillic gives "ru" whatever the text
// is really in. Latin has no entry: its text is left to the stored voice or the locale.
struct ScriptEntry {
    QChar::Script script;
    const char* language;
};

// clang-format off
constexpr ScriptEntry kScriptLanguages[] = {
    {QChar::Script_Devanagari, "hi"},
    {QChar::Script_Bengali,    "bn"},
    {QChar::Script_Tamil,      "ta"},
    {QChar::Script_Thai,       "th"},
    {QChar::Script_Arabic,     "ar"},
    {QChar::Script_Hebrew,     "he"},
    {QChar::Script_Ethiopic,   "am"},
    {QChar::Script_Han,        "zh"},
    {QChar::Script_Hiragana,   "ja"},
    {QChar::Script_Katakana,   "ja"},
    {QChar::Script_Hangul,     "ko"},
    {QChar::Script_Cyrillic,   "ru"},
    {QChar::Script_Greek,      "el"},
};
// Languages that engines list under other codes: Chinese as its spoken varieties.
constexpr struct { const char* language; const char* alias; } kLanguageAliases[] = {
    {"zh", "cmn"},
    {"zh", "yue"},
};
// clang-format on

constexpr const char* kEnglish = "en";

bool IsKana(QChar::Script script) {
    return script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
}

// A letter of a script of its own, as bidirectional text rules name strong characters.
bool IsStrong(char32_t c) {
    // Digits, spaces and punctuation have weak or neutral directions, so a caption such as "12
    // кот" is judged by its first Cyrillic letter.
    switch (QChar::direction(c)) {
    case QChar::DirL:
    case QChar::DirR:
    case QChar::DirAL:
        return true;
    default:
        return false;
    }
}

// "en" of "en-GB", "en_GB" or "EN"; the primary language subtag, in lower case.
std::string PrimaryOf(const CString& language) {
    std::string primary = language.str().substr(0, language.str().find_first_of("-_"));
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return primary;
}

// The result points into `voices` and holds only while that vector is unchanged.
const SpeechVoice* FindVoice(const std::vector<SpeechVoice>& voices, const CString& name) {
    auto found = std::find_if(voices.begin(), voices.end(),
                              [&](const SpeechVoice& voice) { return voice.name == name; });
    return found == voices.end() ? nullptr : &*found;
}

// The first voice that speaks the language, one listed under its very code first.
const SpeechVoice* VoiceFor(const std::vector<SpeechVoice>& voices, const CString& language) {
    auto exact = std::find_if(voices.begin(), voices.end(), [&](const SpeechVoice& voice) {
        return PrimaryOf(voice.language) == PrimaryOf(language);
    });
    if (exact != voices.end())
        return &*exact;
    // Equal codes were tried above, so only aliases can match here: "zh" takes a "cmn" voice only
    // when no voice is listed as "zh".
    auto other = std::find_if(voices.begin(), voices.end(), [&](const SpeechVoice& voice) {
        return VoiceSpeaks(voice.language, language);
    });
    return other == voices.end() ? nullptr : &*other;
}

} // namespace

CString ScriptLanguage(const CString& text) {
    // Whole code points, since a surrogate half has no script of its own.
    const QList<uint> characters = ToQt(text).toUcs4();
    // Kana anywhere decides before the first letter does: "日本の" starts with Han and would
    // otherwise be taken for Chinese.
    const auto kana = std::find_if(characters.begin(), characters.end(),
                                   [](uint c) { return IsKana(QChar::script(c)); });
    if (kana != characters.end())
        return CString("ja");
    const auto strong =
        std::find_if(characters.begin(), characters.end(), [](uint c) { return IsStrong(c); });
    if (strong == characters.end())
        return CString();
    const QChar::Script script = QChar::script(*strong);
    for (const ScriptEntry& entry : kScriptLanguages) {
        if (entry.script == script)
            return CString(entry.language);
    }
    return CString();
}

CString LocaleLanguage() {
    const QLocale locale = QLocale::system();
    // The C locale names no language; its name would otherwise pass for a language code.
    if (locale.language() == QLocale::C)
        return CString();
    return CString(PrimaryOf(FromQt(locale.name())));
}

// Aliases hold both ways but do not chain: "zh" matches "cmn" and "yue", while "cmn" does not
// match "yue".
bool VoiceSpeaks(const CString& voiceLanguage, const CString& language) {
    const std::string voice = PrimaryOf(voiceLanguage);
    const std::string wanted = PrimaryOf(language);
    // Two empty codes would otherwise compare equal.
    if (voice.empty() || wanted.empty())
        return false;
    if (voice == wanted)
        return true;
    return std::any_of(std::begin(kLanguageAliases), std::end(kLanguageAliases),
                       [&](const auto& alias) {
                           return (wanted == alias.language && voice == alias.alias) ||
                                  (voice == alias.language && wanted == alias.alias);
                       });
}

bool NeedsVoiceList(const CString& scriptLanguage) {
    return !scriptLanguage.IsEmpty();
}

// A null `voices` means not listed yet, an empty one that the engine has none.
SpeechVoiceChoice ChooseVoice(const CString& scriptLanguage, const CString& stored,
                              const std::vector<SpeechVoice>* voices, const CString& locale) {
    SpeechVoiceChoice choice;
    const SpeechVoice* storedVoice =
        voices && !stored.IsEmpty() ? FindVoice(*voices, stored) : nullptr;
    if (scriptLanguage.IsEmpty()) {
        // Before the voices are listed the stored voice speaks as chosen, in its own language.
        if (!voices && !stored.IsEmpty())
            return {true, CString(), stored, CString()};
        if (storedVoice)
            return {true, storedVoice->language, stored, storedVoice->language};
        const CString language = locale.IsEmpty() ? CString(kEnglish) : locale;
        if (const SpeechVoice* voice = voices ? VoiceFor(*voices, language) : nullptr)
            return {true, voice->language, voice->name, language};
        // Still counts as found: with no voice named, the engine picks one for the language, so
        // text without a script language is never reported as unreadable.
        return {true, language, CString(), language};
    }
    choice.wanted = scriptLanguage;
    // The voice's own code is passed on, so a stored "cmn" voice reading "zh" text is asked for as
    // "cmn".
    if (storedVoice && VoiceSpeaks(storedVoice->language, scriptLanguage))
        return {true, storedVoice->language, stored, scriptLanguage};
    // Named, since a voice once asked for by name stays whatever language is asked for later.
    if (const SpeechVoice* voice = voices ? VoiceFor(*voices, scriptLanguage) : nullptr)
        return {true, voice->language, voice->name, scriptLanguage};
    return choice;
}

} // namespace platform

CString platform::LanguageName(const CString& code) {
    const QLocale locale(ToQt(code));
    // QLocale falls back to C for a code it does not know; the code itself is then shown.
    return locale.language() == QLocale::C ? code
                                           : FromQt(QLocale::languageToString(locale.language()));
}
