#pragma once
// The recognizer's grammar for one page: the caption's words in order, with the ways a child
// strays from them.

#include <string>
#include <vector>

namespace listen {

// What an arc of the grammar hears.
struct GrammarLabel {
    enum Kind { Nothing, CaptionWord, Garbage } kind = Nothing;
    int index = 0; // the caption word's position, or the garbage sound's
};

struct GrammarArc {
    int from;
    int to;
    double probability;
    GrammarLabel label;
};

// States 0 … words: state i lies before caption word i, state `words` after the last, and
// is final. From each state the next expected word is the likely arc; skipping one or two
// words, repeating the word just read, going back to one of the few words before (a phrase
// reread, a word corrected) and any sound of the garbage loop (a word not in the caption) are
// unlikely ones. A caption word that has no pronunciation is passed by an arc that hears
// nothing. Stopping early reaches the final state without a word.
struct Grammar {
    int states = 0;
    std::vector<GrammarArc> arcs;
};

// `pronounced[i]` tells whether caption word i can be heard; `garbageSounds` counts the
// garbage loop's sounds (one phone each, for a word not in the caption).
Grammar PageGrammar(const std::vector<bool>& pronounced, int garbageSounds);

// The grammar in PocketSphinx's FSG text format, with caption word i named `wordName(i)`
// and garbage sound k named `garbageName(k)`.
std::string FsgText(const Grammar& grammar, const std::vector<std::string>& wordNames,
                    const std::vector<std::string>& garbageNames);

} // namespace listen
