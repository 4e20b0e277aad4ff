// tovaleen-tool voice: lists the speech engine's voices, or chooses the voice and rate with
// which the reader reads aloud.

#include <cstdio>

#include "platform/Settings.h"
#include "platform/Speech.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

constexpr const char* kUsage = "voice [NAME | --clear] [--rate R]";
constexpr const char* kClear = "--clear";
constexpr const char* kRate = "--rate";

// What the arguments ask for. The pointers lead into the argument strings themselves, so a choice
// must not outlive them.
struct VoiceChoice {
    bool list = true;
    const char* voice = nullptr; // null with `clear`: the default voice
    bool clear = false;
    const char* rate = nullptr;
};

// Each branch tests what was already taken, so a repeat falls through to the refusal: "--rate 1
// --rate 2" fails at the second "--rate", and a name together with --clear fails in either order.
// False can leave the choice half filled.
bool ParseArguments(const Arguments& arguments, VoiceChoice& choice) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kRate && i + 1 < arguments.size() && !choice.rate) {
            // The number is only checked here; the text is stored as it was typed.
            if (!settings::ParseReal(settings::kRate, arguments[i + 1]))
                return false;
            choice.rate = arguments[++i].c_str();
        } else if (argument == kClear && !choice.voice && !choice.clear) {
            choice.clear = true;
        } else if (!argument.empty() && argument[0] != '-' && !choice.voice && !choice.clear) {
            choice.voice = argument.c_str();
        } else {
            return false;
        }
        // Reached after the first accepted argument, so the voices are listed only when there are
        // no arguments.
        choice.list = false;
    }
    return true;
}

int ListVoices() {
    const std::vector<platform::SpeechVoice> voices = platform::AvailableVoices();
    if (voices.empty()) {
        std::fprintf(stderr, "tovaleen-tool voice: no speech engine or voice: install "
                             "speech-dispatcher\n");
        return kFailure;
    }
    // One voice a line, name and language parted by a tab. Shown turns a tab inside a name into
    // "\x09", so the columns hold.
    for (const platform::SpeechVoice& voice : voices)
        std::printf("%s\t%s\n", Shown(voice.name.str()).c_str(),
                    Shown(voice.language.str()).c_str());
    return kSuccess;
}

int RunVoice(const Arguments& arguments) {
    VoiceChoice choice;
    if (!ParseArguments(arguments, choice))
        return UsageError(kUsage);
    if (choice.list)
        return ListVoices();
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    // A setting that was not asked for counts as stored, so "--rate" alone leaves the voice as it
    // is. The voice goes first, and if it can't be written the rate is not tried.
    const bool stored =
        (!(choice.voice || choice.clear) ||
         settings.WriteProfileString(settings::kVoice.section, settings::kVoice.name,
                                     choice.voice)) &&
        (!choice.rate ||
         settings.WriteProfileString(settings::kRate.section, settings::kRate.name, choice.rate));
    if (stored)
        return kSuccess;
    std::fprintf(stderr, "tovaleen-tool voice: cannot write the settings in %s\n",
                 Shown(settings.GetLocation().str()).c_str());
    return kFailure;
}

// DrawsNothing lets tovaleen-tool run this command itself instead of handing it to
// tovaleen-tool-full.
const Registration registration("voice", kUsage, RunVoice, Drawing::DrawsNothing);

} // namespace
} // namespace tool
