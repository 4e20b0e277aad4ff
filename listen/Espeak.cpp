// Pronunciations of words a dictionary lacks, from espeak-ng's phonemes in IPA.

#include <espeak-ng/speak_lib.h>

#include <mutex>

#include "listen/Pronunciations.h"
#include "platform/LaterLibrary.h"

namespace listen {
namespace {

struct IpaPhones {
    const char* ipa;
    const char* phones; // CMU phones
};

// espeak-ng's English IPA to the CMU phone set, longest sequences first where one begins
// another. The flap and glottal stop of American English are heard as the T or D they stand
// for; stress, length and syllable marks carry no phone.
constexpr IpaPhones kEnglish[] = {
    {"ɑːɹ", "AA R"}, {"ɔːɹ", "AO R"}, {"ɜːɹ", "ER"}, {"oʊ", "OW"}, {"aʊ", "AW"}, {"aɪ", "AY"},
    {"eɪ", "EY"},    {"ɔɪ", "OY"},    {"tʃ", "CH"},  {"dʒ", "JH"}, {"ɑː", "AA"}, {"ɔː", "AO"},
    {"ɜː", "ER"},    {"iː", "IY"},    {"uː", "UW"},  {"ɑ", "AA"},  {"ɒ", "AA"},  {"æ", "AE"},
    {"ʌ", "AH"},     {"ə", "AH"},     {"ɐ", "AH"},   {"ɚ", "ER"},  {"ɛ", "EH"},  {"e", "EH"},
    {"ɪ", "IH"},     {"ᵻ", "IH"},     {"i", "IY"},   {"ɔ", "AO"},  {"o", "OW"},  {"ʊ", "UH"},
    {"u", "UW"},     {"a", "AE"},     {"b", "B"},    {"d", "D"},   {"ð", "DH"},  {"f", "F"},
    {"ɡ", "G"},      {"g", "G"},      {"h", "HH"},   {"k", "K"},   {"l", "L"},   {"m", "M"},
    {"n", "N"},      {"ŋ", "NG"},     {"p", "P"},    {"ɹ", "R"},   {"r", "R"},   {"s", "S"},
    {"ʃ", "SH"},     {"t", "T"},      {"θ", "TH"},   {"v", "V"},   {"w", "W"},   {"j", "Y"},
    {"z", "Z"},      {"ʒ", "ZH"},     {"ɾ", "D"},    {"ʔ", "T"},   {"x", "K"},
};
constexpr const char* kMarks[] = {"ˈ", "ˌ", "ː", "\u0329", "\u032f", "‿", "-", "_", " "};

std::mutex espeakMutex;

// espeak-ng is loaded at the first word it is asked to say.
// clang-format off
#define ESPEAK_CALLS(X) \
    X(espeak_Initialize) X(espeak_SetVoiceByName) X(espeak_TextToPhonemes)
// clang-format on
TOVALEEN_LATER_LIBRARY(EspeakCalls, Espeak, TOVALEEN_ESPEAK_SONAME, ESPEAK_CALLS)

// espeak-ng keeps one voice for the whole process.
bool EspeakReady(std::string_view language) {
    static int initialized = -1;
    static std::string voice;
    if (initialized < 0)
        initialized = Espeak() && Espeak()->espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                                              espeakINITIALIZE_DONT_EXIT) > 0;
    if (!initialized)
        return false;
    if (voice != language) {
        if (Espeak()->espeak_SetVoiceByName(std::string(language).c_str()) != EE_OK)
            return false;
        voice = language;
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::string EspeakPronunciation(std::string_view word, std::string_view language,
                                const std::set<std::string>& phones) {
    if (!StartsWith(language, "en") || word.empty())
        return {};
    std::string ipa;
    {
        std::lock_guard lock(espeakMutex);
        if (!EspeakReady(language == "en" ? "en-us" : language))
            return {};
        const std::string text(word);
        const void* position = text.c_str();
        // Each call gives the phonemes of one clause; a word is one.
        while (position) {
            const char* part =
                Espeak()->espeak_TextToPhonemes(&position, espeakCHARS_UTF8, espeakPHONEMES_IPA);
            if (!part)
                break;
            ipa += part;
        }
    }
    std::string pronunciation;
    std::string_view rest = ipa;
    while (!rest.empty()) {
        bool matched = false;
        for (const char* mark : kMarks)
            if (StartsWith(rest, mark)) {
                rest.remove_prefix(std::string_view(mark).size());
                matched = true;
                break;
            }
        if (matched)
            continue;
        for (const IpaPhones& entry : kEnglish)
            if (StartsWith(rest, entry.ipa)) {
                pronunciation += (pronunciation.empty() ? "" : " ") + std::string(entry.phones);
                rest.remove_prefix(std::string_view(entry.ipa).size());
                matched = true;
                break;
            }
        // A phoneme without a CMU phone: the word is better left unpronounced than misheard.
        if (!matched)
            return {};
    }
    std::string_view check = pronunciation;
    while (!check.empty()) {
        const size_t blank = check.find(' ');
        if (!phones.count(std::string(check.substr(0, blank))))
            return {};
        check.remove_prefix(blank == std::string_view::npos ? check.size() : blank + 1);
    }
    return pronunciation;
}

} // namespace listen
