#pragma once
// Speech made with libespeak-ng, with the time each word starts from its word events: a voice
// whose every word time is known.

#include <espeak-ng/speak_lib.h>

#include <string>
#include <vector>

struct EspeakSpeech {
    int rate = 0;               // samples a second
    std::vector<short> samples; // one channel
    struct Word {
        int position; // where the word starts in the text, in bytes from 1
        size_t sample;
    };
    std::vector<Word> words; // in the order spoken
};

struct EspeakVoiceSettings {
    std::string voice = "en-us"; // a voice name, with a variant after '+' if wanted
    int wordsPerMinute = 150;
    int pitch = 50; // 0 to 100
};

namespace espeak_voice_detail {
inline int Collect(short* wav, int count, espeak_EVENT* events) {
    auto* speech = static_cast<EspeakSpeech*>(events->user_data);
    for (espeak_EVENT* event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event)
        // A word event may close the text, at no word of it (position 0).
        if (event->type == espeakEVENT_WORD && event->text_position >= 1)
            speech->words.push_back({event->text_position,
                                     static_cast<size_t>(static_cast<long>(event->audio_position) *
                                                         speech->rate / 1000)});
    if (wav && count > 0)
        speech->samples.insert(speech->samples.end(), wav, wav + count);
    return 0;
}
} // namespace espeak_voice_detail

// The sample rate espeak-ng speaks at, initialising it once for the process.
inline int EspeakRate() {
    static const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    return rate;
}

// `text` spoken by the voice; an empty speech when espeak-ng can't speak.
inline EspeakSpeech Speak(const std::string& text, const EspeakVoiceSettings& settings) {
    EspeakSpeech speech;
    speech.rate = EspeakRate();
    if (speech.rate <= 0 || espeak_SetVoiceByName(settings.voice.c_str()) != EE_OK)
        return {};
    espeak_SetSynthCallback(espeak_voice_detail::Collect);
    espeak_SetParameter(espeakRATE, settings.wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, settings.pitch, 0);
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 &speech);
    espeak_Synchronize();
    return speech;
}
