// The scan through a clock of the test's own: each case starts a scan and plays presses and
// clock readings against it, checking what each did and where the mark then stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/Scanner.h"

namespace {

using namespace scan;

// '1' and '2' press a switch at `at`; 't' reads the clock at `at`.
struct Step {
    // A reading of the same clock as the start, which is at 0, and not the gap since the step
    // before.
    Millis at;
    char what;
    Outcome outcome;
    // Items are numbered through all rows, not within one; -1 says that nothing is marked.
    int item;              // where the mark stands afterwards
    bool wholeRow = false; // and whether it marks the item's whole row
};

// `rows` holds the number of items in each row, so {5, 5, 3} means items 0 to 12 with rows
// beginning at 0, 5 and 10. `start` is an item number too, even by rows: 7 lies in the second row,
// so the scan begins on that row, at item 5.
struct Case {
    const char* name;
    Switches switches;
    Millis scanTime;
    Millis ignoreRepeats;
    std::vector<int> rows;
    bool byRows;
    int start;
    std::vector<Step> steps;
};

// Turns an outcome into a word so that a failed check prints something readable. The names are
// picked by the enumerator's number, so they must stay in the order of Outcome, and a new outcome
// needs a name here.
std::string Shown(Outcome outcome) {
    const char* names[] = {"Nothing", "Ignored", "Moved", "Chosen"};
    return names[static_cast<int>(outcome)];
}

using O = Outcome;

// The ignore time runs from the last press taken, whichever switch made it, and an ignored press
// doesn't extend it: with 300 and a press taken at 1000, those at 1060 and 1299 are dropped and
// the one at 1300 counts. The scan time runs from the last move or choice: a choice at 4200 with a
// scan time of 1000 holds the mark until 5200. A clock read late, at 5500, moves the mark one
// place and not five, and the next move is due at 6500.
TEST(Scanner, PressesAndTheClockMoveAndChooseAsEachCaseSays) {
    // By rows, choosing a row is reported as Moved, since it only goes down to the row's first
    // book; Chosen is kept for a book. In the case with a press of switch 2 at 600, the mark stays
    // on item 10 but stops covering the whole row. Two presses later it is on 12, the row's last
    // book, and the next one brings back row 10 as a whole. Moved doesn't promise a different item
    // either: with one choice alone, the mark moves from 0 to 0.
    const Case cases[] = {
        {"two switches go round Next, Prev, Read",
         Switches::Two,
         1500,
         300,
         {3},
         false,
         0,
         {{0, '1', O::Moved, 1},
          {400, '1', O::Moved, 2},
          {800, '1', O::Moved, 0},
          {1200, '1', O::Moved, 1},
          {99999, 't', O::Nothing, 1}}},
        {"switch 2 chooses and the scan starts again on the first",
         Switches::Two,
         1500,
         300,
         {3},
         false,
         0,
         {{0, '1', O::Moved, 1}, {500, '2', O::Chosen, 0}, {1000, '2', O::Chosen, 0}}},
        {"presses sooner than the ignore time after the last one taken are ignored",
         Switches::Two,
         1500,
         300,
         {3},
         false,
         0,
         {{1000, '1', O::Moved, 1},
          {1060, '1', O::Ignored, 1},
          {1299, '2', O::Ignored, 1},
          {1300, '1', O::Moved, 2}}},
        {"no ignore time takes every press",
         Switches::Two,
         1500,
         0,
         {2},
         false,
         0,
         {{0, '1', O::Moved, 1}, {0, '1', O::Moved, 0}}},
        {"one switch: the mark moves every scan time, wrapping, and the switch chooses",
         Switches::One,
         1000,
         300,
         {3},
         false,
         0,
         {{999, 't', O::Nothing, 0},
          {1000, 't', O::Moved, 1},
          {1500, 't', O::Nothing, 1},
          {2000, 't', O::Moved, 2},
          {3000, 't', O::Moved, 0},
          {4000, 't', O::Moved, 1},
          {4200, '1', O::Chosen, 0},
          // After a choice a whole scan time passes before the mark moves.
          {5000, 't', O::Nothing, 0},
          {5199, 't', O::Nothing, 0},
          {5200, 't', O::Moved, 1}}},
        {"one switch: either key chooses, and a bounce after a choice is ignored",
         Switches::One,
         1000,
         300,
         {2},
         false,
         0,
         {{1000, 't', O::Moved, 1}, {1100, '2', O::Chosen, 0}, {1160, '2', O::Ignored, 0}}},
        {"one switch: a clock held up moves the mark once",
         Switches::One,
         1000,
         300,
         {3},
         false,
         0,
         {{5500, 't', O::Moved, 1}, {6000, 't', O::Nothing, 1}, {6500, 't', O::Moved, 2}}},
        {"the title page's two choices",
         Switches::Two,
         1500,
         300,
         {2},
         false,
         0,
         {{0, '1', O::Moved, 1}, {300, '1', O::Moved, 0}}},
        {"one choice alone stays marked",
         Switches::Two,
         1500,
         300,
         {1},
         false,
         0,
         {{0, '1', O::Moved, 0}, {300, '2', O::Chosen, 0}}},
        {"off: no press does anything",
         Switches::Off,
         1500,
         300,
         {3},
         false,
         0,
         {{0, '1', O::Nothing, -1}, {5000, 't', O::Nothing, -1}}},
        {"nothing to scan",
         Switches::One,
         1000,
         300,
         {},
         false,
         0,
         {{0, '1', O::Nothing, -1}, {5000, 't', O::Nothing, -1}}},
        {"a switch other than 1 and 2 does nothing",
         Switches::Two,
         1500,
         300,
         {3},
         false,
         0,
         {{0, '3', O::Nothing, 0}, {0, '1', O::Moved, 1}}},
        {"books start on the selected one and wrap round the rows",
         Switches::Two,
         1500,
         300,
         {4, 4, 2},
         false,
         8,
         {{0, '1', O::Moved, 9}, {300, '1', O::Moved, 0}}},
        {"a start outside the items starts on the first",
         Switches::Two,
         1500,
         300,
         {3},
         false,
         7,
         {{0, '2', O::Chosen, 0}}},
        {"by rows: rows first, then the books of the row chosen",
         Switches::Two,
         1500,
         300,
         {5, 5, 3},
         true,
         0,
         {{0, '1', O::Moved, 5, true},
          {300, '1', O::Moved, 10, true},
          {600, '1', O::Moved, 0, true},
          {900, '1', O::Moved, 5, true},
          {1200, '2', O::Moved, 5},
          {1500, '1', O::Moved, 6},
          {1800, '2', O::Chosen, 0, true}}},
        {"by rows: past a row's last book the rows come back from that row",
         Switches::Two,
         1500,
         300,
         {5, 5, 3},
         true,
         0,
         {{0, '1', O::Moved, 5, true},
          {300, '1', O::Moved, 10, true},
          {600, '2', O::Moved, 10},
          {900, '1', O::Moved, 11},
          {1200, '1', O::Moved, 12},
          {1500, '1', O::Moved, 10, true},
          {1800, '1', O::Moved, 0, true}}},
        {"by rows: the scan starts on the selected book's row",
         Switches::Two,
         1500,
         300,
         {5, 5, 3},
         true,
         7,
         {{0, '2', O::Moved, 5}}},
        {"by rows with one switch: a row chosen waits a scan time on its first book",
         Switches::One,
         1000,
         300,
         {5, 5, 3},
         true,
         0,
         {{1000, 't', O::Moved, 5, true},
          {1500, '1', O::Moved, 5},
          {2000, 't', O::Nothing, 5},
          {2500, 't', O::Moved, 6},
          {2700, '1', O::Chosen, 0, true}}},
        {"by rows with a single row scans its books",
         Switches::Two,
         1500,
         300,
         {3},
         true,
         0,
         {{0, '1', O::Moved, 1}}},
    };
    for (const Case& c : cases) {
        // A new scanner for each case keeps the last press and the mark of one case from reaching
        // the next.
        Scanner scanner(c.switches, c.scanTime, c.ignoreRepeats);
        // Starting doesn't count as a press, so a press at 0 is taken even with an ignore time of
        // 300.
        scanner.Start(c.rows, c.byRows, c.start, 0);
        int chosen = -1;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // Read before the step, because a choice sends the mark back to the beginning, and
            // afterwards Current() no longer tells which item was marked.
            const int before = scanner.Current() ? scanner.Current()->item : -1;
            // The digit's distance from '0' is the switch number, so '3' reaches Press as switch
            // 3, which the scanner has to leave without effect.
            const Outcome outcome =
                step.what == 't' ? scanner.Tick(step.at) : scanner.Press(step.what - '0', step.at);
            const std::string where = std::string(c.name) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(Shown(outcome), Shown(step.outcome)) << where;
            // Chosen() is asked only after a choice; a row being chosen comes back as Moved and so
            // isn't compared here.
            if (outcome == Outcome::Chosen) {
                chosen = scanner.Chosen();
                EXPECT_EQ(chosen, before) << where << ": the item marked is the one chosen";
            }
            // Asked again after the step. It is empty when the switches are off or there are no
            // items, which the steps write as -1.
            const auto place = scanner.Current();
            EXPECT_EQ(place ? place->item : -1, step.item) << where;
            // Without a mark there is no wholeRow to read. With one, the flag is needed beside the
            // item, as a row and its first book share the same number.
            if (place) {
                EXPECT_EQ(place->wholeRow, step.wholeRow) << where;
            }
        }
    }
}

// The start at 100 rather than 0 shows that the deadline is a clock reading, not a length of time.
TEST(Scanner, OnlyOneSwitchHasADeadlineAndItFollowsTheLastMoveOrChoice) {
    Scanner two(Switches::Two, 1500, 300);
    two.Start(std::vector<int>{3}, false, 0, 100);
    // With two switches the mark moves by presses alone, so there is no moment to wait for.
    EXPECT_FALSE(two.Deadline());

    Scanner one(Switches::One, 1500, 300);
    one.Start(std::vector<int>{3}, false, 0, 100);
    // 100 + 1500. The tick at exactly 1600 is already due, and the next deadline is 1600 + 1500 =
    // 3100.
    EXPECT_EQ(one.Deadline(), 1600);
    one.Tick(1600);
    EXPECT_EQ(one.Deadline(), 3100);
    one.Press(1, 2000);
    // The choice at 2000 replaces the deadline of 3100 with 2000 + 1500, so the first item gets a
    // full scan time.
    EXPECT_EQ(one.Deadline(), 3500);
}

// The two flags work independently: the first leaves out Prev when true, the second leaves out
// Read when false. Next comes first in all four combinations, and comparing whole vectors checks
// the order as well as the contents.
TEST(Scanner, TheReadingViewsChoicesInTheirOrder) {
    using C = Choice;
    EXPECT_EQ(ReadingChoices(false, true), (std::vector<C>{C::Next, C::Prev, C::Read}));
    EXPECT_EQ(ReadingChoices(false, false), (std::vector<C>{C::Next, C::Prev}));
    EXPECT_EQ(ReadingChoices(true, true), (std::vector<C>{C::Next, C::Read}));
    EXPECT_EQ(ReadingChoices(true, false), (std::vector<C>{C::Next}));
    EXPECT_STREQ(ChoiceName(C::Prev), "Previous");
}

} // namespace
