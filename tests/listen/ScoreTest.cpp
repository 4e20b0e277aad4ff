/*
 * Checks listen::ScorePage against a table of hand-written word times: the words read and in
 * total, the seconds spanned, and the words correct per minute, which must be absent when no word
 * was read.
 */
#include <gtest/gtest.h>

#include "listen/Score.h"

namespace {

using listen::HeardWord;

TEST(ScorePage, SecondsRunFromTheFirstWordReadToTheLast) {
    const struct {
        const char* name;
        std::vector<HeardWord> words;
        int read;
        double seconds;
        // Words read times 60 over the seconds: two words in 1.5 s make 2 * 60 / 1.5 = 80. A word
        // not read adds to the total alone.
        double wcpm; // negative: none
    } cases[] = {
        {"all read", {{true, 1.0, 1.5}, {true, 1.5, 2.0}, {true, 2.5, 4.0}}, 3, 3.0, 60.0},
        {"one missed", {{true, 0.5, 1.0}, {false, 0, 0}, {true, 1.0, 2.0}}, 2, 1.5, 80.0},
        // A word reread after the next has its later times: the span still runs earliest
        // start to latest end.
        {"out of order", {{true, 3.0, 4.0}, {true, 1.0, 2.0}}, 2, 3.0, 40.0},
        {"nothing read", {{false, 0, 0}, {false, 0, 0}}, 0, 0.0, -1},
        {"no words", {}, 0, 0.0, -1},
    };
    for (const auto& c : cases) {
        const listen::PageScore score = listen::ScorePage(c.words);
        EXPECT_EQ(score.read, c.read) << c.name;
        EXPECT_EQ(score.total, static_cast<int>(c.words.size())) << c.name;
        EXPECT_DOUBLE_EQ(score.seconds, c.seconds) << c.name;
        EXPECT_EQ(score.wcpm.has_value(), c.wcpm >= 0) << c.name;
        // A missing or unexpected rate has failed just above; this guard keeps an empty optional
        // from being dereferenced.
        if (score.wcpm && c.wcpm >= 0) {
            EXPECT_DOUBLE_EQ(*score.wcpm, c.wcpm) << c.name;
        }
    }
}

} // namespace
