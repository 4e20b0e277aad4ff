#include "listen/Grammar.h"

#include <algorithm>
#include <cstdio>

namespace listen {
namespace {

// How likely each way on is from a state. The next word dominates; straying costs the more
// the farther it strays. They need not sum to one: the decoder compares paths, and the
// expected one must win whenever the sound fits it.
constexpr double kNext = 0.80;
constexpr double kSkipOne = 0.02;
constexpr double kSkipTwo = 0.01;
constexpr double kRepeat = 0.01;
constexpr double kGoBack = 0.003;
constexpr int kGoBackWords = 5; // how far back a reader may return, counting the word repeated
// Shared by the garbage loop's sounds, scoring and timing.
constexpr double kGarbageScoring = 0.01;
constexpr double kGarbageTiming = 0.2;
// Shared by a word's near rivals; each frees one phone to any of the garbage sounds. Higher,
// the rivals take words that a voice far from the model's says right.
constexpr double kNear = 0.0001;
constexpr double kStop = 0.005;

} // namespace

Grammar PageGrammar(const std::vector<bool>& pronounced, int garbageSounds,
                    const std::vector<std::vector<bool>>& freed, Purpose purpose) {
    const double garbageWeight = purpose == Purpose::Time ? kGarbageTiming : kGarbageScoring;
    const int words = static_cast<int>(pronounced.size());
    Grammar grammar;
    grammar.states = words + 1;
    grammar.final = words;
    auto word = [&](int from, int position, double probability) {
        if (position >= 0 && position < words && pronounced[static_cast<size_t>(position)])
            grammar.arcs.push_back(
                {from, position + 1, probability, {GrammarLabel::CaptionWord, position}});
    };
    for (int state = 0; state <= words; ++state) {
        if (state < words && !pronounced[static_cast<size_t>(state)])
            grammar.arcs.push_back({state, state + 1, kNext, {}});
        word(state, state, kNext);
        word(state, state + 1, kSkipOne);
        word(state, state + 2, kSkipTwo);
        word(state, state - 1, kRepeat);
        for (int back = 2; back <= kGoBackWords; ++back)
            word(state, state - back, kGoBack);
        for (int sound = 0; sound < garbageSounds; ++sound)
            grammar.arcs.push_back(
                {state, state, garbageWeight / garbageSounds, {GrammarLabel::Garbage, sound}});
        if (state < words)
            grammar.arcs.push_back({state, words, kStop, {}});
    }
    for (int word = 0; word < words && garbageSounds > 0; ++word) {
        if (static_cast<size_t>(word) >= freed.size() || !pronounced[static_cast<size_t>(word)])
            continue;
        const std::vector<bool>& parts = freed[static_cast<size_t>(word)];
        const int n = static_cast<int>(parts.size());
        const auto rivals = std::count(parts.begin(), parts.end(), true);
        for (int part = 0; part < n; ++part) {
            if (!parts[static_cast<size_t>(part)])
                continue;
            // word → [phones before] → a garbage sound → [phones after] → word + 1
            int from = word;
            double share = kNear / static_cast<double>(rivals);
            if (part > 0) {
                grammar.arcs.push_back(
                    {word, grammar.states, share, {GrammarLabel::WordStart, word, part}});
                from = grammar.states++;
                share = 1;
            }
            const int to = part < n - 1 ? grammar.states++ : word + 1;
            for (int sound = 0; sound < garbageSounds; ++sound)
                grammar.arcs.push_back(
                    {from, to, share / garbageSounds, {GrammarLabel::Garbage, sound}});
            if (part < n - 1)
                grammar.arcs.push_back({to, word + 1, 1, {GrammarLabel::WordEnd, word, part}});
        }
    }
    return grammar;
}

std::string PartName(const std::string& name, GrammarLabel::Kind kind, int part) {
    return name + (kind == GrammarLabel::WordStart ? ".a" : ".z") + std::to_string(part);
}

std::string FsgText(const Grammar& grammar, const std::vector<std::string>& wordNames,
                    const std::vector<std::string>& garbageNames) {
    std::string text = "FSG_BEGIN page\nNUM_STATES " + std::to_string(grammar.states) +
                       "\nSTART_STATE 0\nFINAL_STATE " + std::to_string(grammar.final) + "\n";
    for (const GrammarArc& arc : grammar.arcs) {
        char line[64];
        std::snprintf(line, sizeof line, "TRANSITION %d %d %.6g", arc.from, arc.to,
                      arc.probability);
        text += line;
        const auto index = static_cast<size_t>(arc.label.index);
        if (arc.label.kind == GrammarLabel::CaptionWord)
            text += ' ' + wordNames.at(index);
        else if (arc.label.kind == GrammarLabel::Garbage)
            text += ' ' + garbageNames.at(index);
        else if (arc.label.kind != GrammarLabel::Nothing)
            text += ' ' + PartName(wordNames.at(index), arc.label.kind, arc.label.part);
        text += '\n';
    }
    text += "FSG_END\n";
    return text;
}

} // namespace listen
