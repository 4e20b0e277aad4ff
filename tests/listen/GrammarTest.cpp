#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listen/Grammar.h"
#include "listen/Words.h"

namespace {

using listen::GrammarArc;
using listen::GrammarLabel;

// The arcs from `from` to `to` that hear caption word `word` (-1: those that hear nothing).
std::vector<GrammarArc> ArcsOf(const listen::Grammar& grammar, int from, int to, int word) {
    std::vector<GrammarArc> found;
    for (const GrammarArc& arc : grammar.arcs) {
        const bool hears =
            word < 0 ? arc.label.kind == GrammarLabel::Nothing
                     : arc.label.kind == GrammarLabel::CaptionWord && arc.label.index == word;
        if (arc.from == from && arc.to == to && hears)
            found.push_back(arc);
    }
    return found;
}

double Probability(const listen::Grammar& grammar, int from, int to, int word) {
    const auto arcs = ArcsOf(grammar, from, to, word);
    return arcs.size() == 1 ? arcs.front().probability : -1;
}

TEST(PageGrammar, TheNextWordIsLikeliestAndStrayingCostsMoreTheFartherItGoes) {
    const auto grammar = listen::PageGrammar(std::vector<bool>(8, true), 3);
    EXPECT_EQ(grammar.states, 9);
    const double next = Probability(grammar, 4, 5, 4);
    const double skipOne = Probability(grammar, 4, 6, 5);
    const double skipTwo = Probability(grammar, 4, 7, 6);
    const double repeat = Probability(grammar, 4, 4, 3);
    const double back = Probability(grammar, 4, 1, 0);
    EXPECT_GT(next, skipOne);
    EXPECT_GE(skipOne, skipTwo);
    EXPECT_GT(skipTwo, 0);
    EXPECT_GT(next, repeat);
    EXPECT_GE(repeat, back);
    EXPECT_GT(back, 0);
    // No skip of three words; going back stops a few words back.
    EXPECT_TRUE(ArcsOf(grammar, 4, 8, 7).empty());
    EXPECT_TRUE(ArcsOf(grammar, 7, 1, 0).empty());
    // Every state has its garbage loop, the final one too, and each state can stop early.
    for (int state = 0; state <= 8; ++state) {
        const auto garbage = std::count_if(grammar.arcs.begin(), grammar.arcs.end(), [&](auto& a) {
            return a.from == state && a.to == state && a.label.kind == GrammarLabel::Garbage;
        });
        EXPECT_EQ(garbage, 3) << state;
        if (state < 8) {
            EXPECT_EQ(ArcsOf(grammar, state, 8, -1).size(), 1u) << state;
        }
    }
    for (const GrammarArc& arc : grammar.arcs) {
        EXPECT_GE(arc.from, 0);
        EXPECT_LT(arc.to, grammar.states);
    }
}

TEST(PageGrammar, AWordWithoutPronunciationIsPassedByAnArcThatHearsNothing) {
    const auto grammar = listen::PageGrammar({true, false, true}, 1);
    EXPECT_EQ(ArcsOf(grammar, 1, 2, -1).size(), 1u);
    for (const GrammarArc& arc : grammar.arcs)
        EXPECT_FALSE(arc.label.kind == GrammarLabel::CaptionWord && arc.label.index == 1);
    // The words around it are still reached by skipping past it.
    EXPECT_EQ(ArcsOf(grammar, 0, 3, 2).size(), 1u);
}

TEST(PageGrammar, WrittenAsFsgText) {
    const auto grammar = listen::PageGrammar({true, true}, 1);
    const std::string text = listen::FsgText(grammar, {"w0", "w1"}, {"~AA"});
    EXPECT_EQ(text.rfind("FSG_BEGIN page\nNUM_STATES 3\nSTART_STATE 0\nFINAL_STATE 2\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("TRANSITION 0 1 0.8 w0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TRANSITION 2 2 0.01 ~AA\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TRANSITION 0 2 0.005\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 8), "FSG_END\n");
}

// Timing a narrator's known words leaves a reading of other words to the garbage loop: its
// sounds are likelier than when a child's reading is scored, the caption's ways the same.
TEST(PageGrammar, TimingMakesTheGarbageLoopLikelierThanScoring) {
    const auto garbage = [](listen::Purpose purpose) {
        const auto grammar = listen::PageGrammar({true, true}, 1, {}, purpose);
        double weight = 0;
        for (const GrammarArc& arc : grammar.arcs)
            if (arc.label.kind == GrammarLabel::Garbage && arc.from == 0)
                weight += arc.probability;
        return weight;
    };
    EXPECT_GT(garbage(listen::Purpose::Time), 10 * garbage(listen::Purpose::Score));
    EXPECT_EQ(Probability(listen::PageGrammar({true, true}, 1, {}, listen::Purpose::Time), 0, 1, 0),
              Probability(listen::PageGrammar({true, true}, 1), 0, 1, 0));
}

// Each phone of a word has a rival that frees it to any garbage sound: the word's phones
// before it, a garbage sound, its phones after, from the state before the word to the one
// after it, through states of the rival's own.
TEST(PageGrammar, ANearRivalFreesEachPhoneOfAWord) {
    const auto grammar = listen::PageGrammar({true, true}, 2, {{true, true, true}, {true}});
    EXPECT_EQ(grammar.final, 2);
    // Word 0 (3 phones): rivals freeing phone 0 (one state of its own), 1 (two) and 2 (one);
    // word 1's single phone needs none.
    EXPECT_EQ(grammar.states, 3 + 4);
    const auto arcs = [&](GrammarLabel::Kind kind, int from, int to) {
        return std::count_if(grammar.arcs.begin(), grammar.arcs.end(), [&](const GrammarArc& a) {
            return a.label.kind == kind && (from < 0 || a.from == from) && (to < 0 || a.to == to);
        });
    };
    EXPECT_EQ(arcs(GrammarLabel::WordStart, 0, -1), 2); // before phones 1 and 2
    EXPECT_EQ(arcs(GrammarLabel::WordEnd, -1, 1), 2);   // after phones 0 and 1
    // Word 1's one phone: a garbage sound from state 1 to 2.
    EXPECT_EQ(arcs(GrammarLabel::Garbage, 1, 2), 2);
    // The rivals' states lead on only to the state after their word.
    for (const GrammarArc& arc : grammar.arcs)
        if (arc.from > grammar.final) {
            EXPECT_TRUE(arc.to == 1 || arc.to > grammar.final) << arc.from << " " << arc.to;
        }
    // Every path through a rival is far less likely than the word itself.
    double rivals = 0;
    for (const GrammarArc& arc : grammar.arcs)
        if (arc.from == 0 && arc.to != 0 && arc.label.kind != GrammarLabel::CaptionWord &&
            arc.label.kind != GrammarLabel::Nothing)
            rivals += arc.probability;
    EXPECT_LT(rivals * 100, Probability(grammar, 0, 1, 0));
    const std::string text = listen::FsgText(grammar, {"w0", "w1"}, {"~AA", "~B"});
    EXPECT_NE(text.find(" w0.a1\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" w0.z0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FINAL_STATE 2\n"), std::string::npos) << text;
}

TEST(SpokenForm, LowerCaseWithoutThePunctuationAround) {
    const struct {
        const char* caption;
        const char* spoken;
    } cases[] = {
        {"Kite!", "kite"},
        {"\"Hello,\"", "hello"},
        {"don't", "don't"},
        {"'Tis", "'tis"},
        {"'kite'", "kite"},
        {"well-known", "well-known"},
        {"...", ""},
        {"", ""},
        {"Zo\xc3\xab.", "zo\xc3\xab"},
        {"(10)", "10"},
        {"a b", "ab"},
        {"\xe2\x80\x94", ""},
        {"\xe2\x80\x9cKite\xe2\x80\x9d", "kite"},
        {"\xc2\xbfQu\xc3\xa9?", "qu\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listen::SpokenForm(c.caption), c.spoken) << c.caption;
}

} // namespace
