#pragma once
// The recognizer's grammar for one page: the caption's words in order, with the ways a child
// strays from them.

#include <string>
#include <vector>

namespace listen {

// What an arc of the grammar hears.
struct GrammarLabel {
    // WordStart and WordEnd hear the phones of caption word `index` before and after its
    // phone `part`.
    enum Kind { Nothing, CaptionWord, Garbage, WordStart, WordEnd } kind = Nothing;
    int index = 0; // the caption word's position, or the garbage sound's
    int part = 0;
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
//
// A word said in a caption word's place may sound close to it ("she" for "he", "bed" for
// "red"): a caption word's near rivals are its phones with one of them freed to any garbage
// sound, passing from the state before the word to the one after it through states of their
// own (after the caption's).
struct Grammar {
    int states = 0;
    int final = 0; // the state after the last word
    std::vector<GrammarArc> arcs;
};

// What the page is heard for. Scoring a child's reading keeps sounds outside the caption
// unlikely, so that a word read right is not lost to them; timing a narrator's reading of
// words known beforehand makes them likelier, so that a recording of other words is left to the
// garbage loop rather than forced onto the caption.
enum class Purpose { Score, Time };

// `pronounced[i]` tells whether caption word i can be heard; `garbageSounds` counts the
// garbage loop's sounds (one phone each, for a word not in the caption); `freed[i]`, when
// given, has an entry for each phone of caption word i, true for a phone that a rival frees.
Grammar PageGrammar(const std::vector<bool>& pronounced, int garbageSounds,
                    const std::vector<std::vector<bool>>& freed = {},
                    Purpose purpose = Purpose::Score);

// The name of the word that sounds caption word `name`'s phones before (WordStart) or after
// (WordEnd) its phone `part`.
std::string PartName(const std::string& name, GrammarLabel::Kind kind, int part);

// The grammar in PocketSphinx's FSG text format, with caption word i named `wordName(i)`,
// its parts as PartName names them, and garbage sound k named `garbageName(k)`.
std::string FsgText(const Grammar& grammar, const std::vector<std::string>& wordNames,
                    const std::vector<std::string>& garbageNames);

} // namespace listen
