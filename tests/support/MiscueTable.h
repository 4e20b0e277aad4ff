#pragma once
// A table of pages read aloud by espeak-ng's voices, each in one of the ways a child reads:
// as written, or with a word left out, another word said in a caption word's place, a phrase
// read again, a word added, a wrong word put right, a long pause, word by word, or in noise.
// Each page is made by composing speech whose word times espeak-ng's word events give, so
// which caption words were read, and when, is known. Everything is made the same way each run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/EspeakVoice.h"

namespace miscues {

enum class Kind {
    AsWritten,
    Omission,
    Substitution,
    NearSubstitution, // a word that sounds close to the caption's ("she" for "he")
    Repetition,
    Insertion,
    SelfCorrection,
    LongPause,
    WordByWord,
    Noise,
};

inline const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::AsWritten:
        return "as written";
    case Kind::Omission:
        return "omission";
    case Kind::Substitution:
        return "substitution";
    case Kind::NearSubstitution:
        return "near substitution";
    case Kind::Repetition:
        return "repetition";
    case Kind::Insertion:
        return "insertion";
    case Kind::SelfCorrection:
        return "self-correction";
    case Kind::LongPause:
        return "long pause";
    case Kind::WordByWord:
        return "word by word";
    case Kind::Noise:
        return "noise";
    }
    return "";
}

inline constexpr Kind kKinds[] = {
    Kind::AsWritten,  Kind::Omission,  Kind::Substitution,   Kind::NearSubstitution,
    Kind::Repetition, Kind::Insertion, Kind::SelfCorrection, Kind::LongPause,
    Kind::WordByWord, Kind::Noise,
};

// A word said at a caption word's position: in its place, before it, or before it is read
// right.
struct Change {
    size_t at;
    const char* word;
};

// A caption and the ways it is misread; each number is a caption word's position.
struct Caption {
    std::vector<std::string> words;
    size_t omitted;
    Change substitute, nearSubstitute, inserted, wrong;
    size_t repeatedFirst, repeatedLast; // a phrase read twice
    size_t pauseAfter;
};

inline const std::vector<Caption>& Captions() {
    using Words = std::vector<std::string>;
    // Omitted, substituted, near-substituted, inserted, wrong then right, a phrase repeated,
    // the long pause after.
    // clang-format off
    static const std::vector<Caption> captions{
        {Words{"the", "red", "kite", "flies", "high", "over", "the", "green", "hill"},
         7, {2, "boat"}, {1, "bed"}, {4, "very"}, {3, "flew"}, 4, 5, 4},
        {Words{"a", "little", "fox", "ran", "home", "to", "see", "his", "mother"},
         1, {4, "away"}, {2, "box"}, {8, "old"}, {3, "run"}, 1, 2, 5},
        {Words{"we", "went", "to", "the", "sea", "and", "played", "in", "the", "warm", "sand"},
         6, {9, "cold"}, {10, "hand"}, {4, "big"}, {6, "plays"}, 9, 10, 5},
        {Words{"my", "dog", "likes", "to", "jump", "in", "the", "big", "puddles", "after", "rain"},
         9, {1, "cat"}, {7, "pig"}, {2, "really"}, {4, "jumped"}, 7, 8, 6},
        {Words{"he", "said", "that", "she", "would", "come", "to", "the", "party", "at", "night"},
         2, {8, "river"}, {0, "she"}, {5, "not"}, {8, "park"}, 3, 5, 4},
        {Words{"grandma", "reads", "a", "story", "to", "us", "every", "night", "before", "bed"},
         6, {3, "letter"}, {9, "bad"}, {3, "long"}, {1, "rides"}, 2, 3, 5},
        {Words{"the", "little", "bird", "sang", "a", "song", "in", "the", "tall", "tree"},
         8, {2, "frog"}, {3, "sing"}, {9, "old"}, {5, "sun"}, 0, 2, 5},
        {Words{"tom", "and", "his", "sister", "walked", "to", "school", "in", "the", "snow"},
         2, {9, "garden"}, {6, "pool"}, {4, "slowly"}, {4, "worked"}, 6, 7, 3},
    };
    // clang-format on
    return captions;
}

// Voices, rates and pitches; the high ones stand for children's voices.
inline const std::vector<EspeakVoiceSettings>& Voices() {
    static const std::vector<EspeakVoiceSettings> voices{
        {"en-us", 150, 50},          {"en", 130, 45},
        {"en-us+f3", 170, 80},       {"en-us+f2", 110, 95},
        {"en-gb-scotland", 190, 60}, {"en-029", 140, 99},
        {"en-gb-x-rp+f4", 160, 75},  {"en-us+m3", 120, 30},
    };
    return voices;
}

// The truth about one caption word.
struct TrueWord {
    bool read = false;
    bool timed = false; // espeak-ng gave its start (it may say two short words as one)
    double start = 0, end = 0;
};

struct Page {
    Kind kind;
    size_t caption;
    EspeakVoiceSettings voice;
    std::string said; // what the voice said, for messages
    std::vector<std::string> words;
    int rate = 0;
    std::vector<short> samples;
    std::vector<TrueWord> truth;
};

inline constexpr double kLeadSeconds = 0.4;
inline constexpr double kTailSeconds = 0.5;
inline constexpr double kWordByWordPause = 1.0;
// Below this a sample is the silence espeak-ng leaves between words.
inline constexpr int kQuiet = 100;

namespace detail {

struct Token {
    int word; // the caption word read, or -1 for a word of no caption position
    std::string text;
    double pauseAfter = 0;
};

inline std::vector<Token> Tokens(Kind kind, const Caption& c, size_t voice) {
    std::vector<Token> tokens;
    const auto n = c.words.size();
    for (size_t i = 0; i < n; ++i) {
        const int word = static_cast<int>(i);
        const std::string& text = c.words[i];
        switch (kind) {
        case Kind::Omission:
            if (i != c.omitted)
                tokens.push_back({word, text});
            break;
        case Kind::Substitution:
            tokens.push_back(i == c.substitute.at ? Token{-1, c.substitute.word}
                                                  : Token{word, text});
            break;
        case Kind::NearSubstitution:
            tokens.push_back(i == c.nearSubstitute.at ? Token{-1, c.nearSubstitute.word}
                                                      : Token{word, text});
            break;
        case Kind::Insertion:
            if (i == c.inserted.at)
                tokens.push_back({-1, c.inserted.word});
            tokens.push_back({word, text});
            break;
        case Kind::SelfCorrection:
            if (i == c.wrong.at)
                tokens.push_back({-1, c.wrong.word});
            tokens.push_back({word, text});
            break;
        case Kind::Repetition:
            tokens.push_back({word, text});
            if (i == c.repeatedLast)
                for (size_t again = c.repeatedFirst; again <= c.repeatedLast; ++again)
                    tokens.push_back({static_cast<int>(again), c.words[again]});
            break;
        case Kind::LongPause:
            // Three to five seconds, by voice.
            tokens.push_back(
                {word, text, i == c.pauseAfter ? 3.0 + static_cast<double>(voice % 3) : 0});
            break;
        case Kind::WordByWord:
            tokens.push_back({word, text, i + 1 < n ? kWordByWordPause : 0});
            break;
        case Kind::AsWritten:
        case Kind::Noise:
            tokens.push_back({word, text});
            break;
        }
    }
    return tokens;
}

// Adds white noise (even captions) or pink noise (odd ones) at `snr` dB below the speech's
// power, reckoned over the samples that are not silence.
inline void AddNoise(std::vector<short>& samples, size_t caption, double snr) {
    double power = 0;
    size_t loud = 0;
    for (short s : samples)
        if (std::abs(s) > kQuiet) {
            power += static_cast<double>(s) * s;
            ++loud;
        }
    if (loud == 0)
        return;
    power /= static_cast<double>(loud);
    std::mt19937 random(static_cast<unsigned>(1234 + caption));
    const auto uniform = [&] { return static_cast<double>(random()) / 2147483648.0 - 1.0; };
    std::vector<double> noise(samples.size());
    double b0 = 0, b1 = 0, b2 = 0, noisePower = 0;
    for (double& n : noise) {
        const double white = uniform();
        if (caption % 2 == 0) {
            n = white;
        } else { // pink: white through three poles (Paul Kellet's economy filter)
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            n = b0 + b1 + b2 + white * 0.1848;
        }
        noisePower += n * n;
    }
    noisePower /= static_cast<double>(noise.size());
    const double gain = std::sqrt(power / noisePower / std::pow(10.0, snr / 10.0));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(
            std::clamp(std::lround(samples[i] + gain * noise[i]), -32768L, 32767L));
}

} // namespace detail

// White noise at 15 dB, pink at 10 dB.
inline double NoiseSnr(size_t caption) {
    return caption % 2 == 0 ? 15.0 : 10.0;
}

inline Page MakePage(Kind kind, size_t caption, size_t voice) {
    const Caption& c = Captions()[caption];
    Page page{kind, caption, Voices()[voice], {}, c.words, 0, {}, {}};
    const std::vector<detail::Token> tokens = detail::Tokens(kind, c, voice);
    std::vector<int> offsets;
    for (const detail::Token& token : tokens) {
        if (!page.said.empty())
            page.said += ' ';
        offsets.push_back(static_cast<int>(page.said.size()) + 1);
        page.said += token.text;
    }
    const EspeakSpeech speech = Speak(page.said, page.voice);
    page.rate = speech.rate;
    page.truth.resize(c.words.size());
    if (speech.samples.empty())
        return page;

    // Each token's start in the speech, where espeak-ng gave one; a token without stays with
    // the one before.
    std::vector<std::optional<size_t>> starts(tokens.size());
    for (const EspeakSpeech::Word& word : speech.words)
        for (size_t t = 0; t < tokens.size(); ++t)
            if (offsets[t] == word.position)
                starts[t] = std::min(word.sample, speech.samples.size());
    const auto rate = static_cast<double>(speech.rate);
    const auto silence = [&](double seconds) {
        page.samples.insert(page.samples.end(), static_cast<size_t>(seconds * rate), 0);
    };
    silence(kLeadSeconds);
    for (size_t t = 0; t < tokens.size(); ++t) {
        if (t > 0 && !starts[t])
            continue; // said with the token before, in its piece
        const size_t first = t == 0 ? 0 : starts[t].value_or(0);
        size_t next = t + 1;
        while (next < tokens.size() && !starts[next])
            ++next;
        const size_t end = next < tokens.size() ? *starts[next] : speech.samples.size();
        if (end <= first)
            continue;
        const size_t at = page.samples.size();
        page.samples.insert(page.samples.end(), speech.samples.begin() + static_cast<long>(first),
                            speech.samples.begin() + static_cast<long>(end));
        size_t loudEnd = end;
        while (loudEnd > first && std::abs(speech.samples[loudEnd - 1]) <= kQuiet)
            --loudEnd;
        // Every token of the piece; only the first has a start of its own.
        for (size_t k = t; k < next; ++k)
            if (tokens[k].word >= 0) {
                TrueWord& truth = page.truth[static_cast<size_t>(tokens[k].word)];
                truth.read = true;
                truth.timed = k == t && starts[t].has_value();
                truth.start = static_cast<double>(at + (starts[t].value_or(first) - first)) / rate;
                truth.end = static_cast<double>(at + (loudEnd - first)) / rate;
            }
        silence(tokens[next - 1].pauseAfter);
    }
    silence(kTailSeconds);
    if (kind == Kind::Noise)
        detail::AddNoise(page.samples, caption, NoiseSnr(caption));
    return page;
}

// Every kind on every caption, the voices taken in turn so that each kind meets each voice.
inline std::vector<Page> Table() {
    std::vector<Page> pages;
    size_t kindIndex = 0;
    for (Kind kind : kKinds) {
        for (size_t caption = 0; caption < Captions().size(); ++caption)
            pages.push_back(MakePage(kind, caption, (caption + kindIndex) % Voices().size()));
        ++kindIndex;
    }
    return pages;
}

} // namespace miscues
