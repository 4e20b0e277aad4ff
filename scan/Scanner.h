#pragma once
// Scanning for switch access: a mark steps through the choices one at a time, and a switch
// chooses the one marked. With two switches the first moves the mark and the second chooses;
// with one the mark moves by itself every scan time and the switch chooses. Choices may stand
// in rows that are scanned first, then the choices of the row chosen. A press that comes too
// soon after the last one taken is ignored. The owner tells the time; nothing here waits.

#include <optional>
#include <span>
#include <vector>

#include "scan/SwitchKeys.h"

namespace scan {

// The reading view's choices, in the order they are scanned.
enum class Choice { Next, Prev, Read };
// Next, Prev and Read, or on the title page Next and Read; Read only where the page can be said.
std::vector<Choice> ReadingChoices(bool titlePage, bool canRead);
// The choice's name as said aloud and told to a screen reader.
const char* ChoiceName(Choice choice);

// With more choices than this, they are scanned row by row, then one by one in the row chosen.
inline constexpr int kMostScannedOneByOne = 12;

// The scan mark: a frame this many pixels wide (as much more as the page is scaled) standing
// kMarkGap outside what it marks, in a colour unlike the white page, the grey buttons, the
// black text and frames, and the blue of a selection.
inline constexpr int kMarkWidth = 4;
inline constexpr int kMarkGap = 2;
inline constexpr unsigned char kMarkRed = 214;
inline constexpr unsigned char kMarkGreen = 0;
inline constexpr unsigned char kMarkBlue = 120;

// The clock the windows scan by: the steady clock's milliseconds.
Millis SteadyMilliseconds();

// What a press or the clock did.
enum class Outcome { Nothing, Ignored, Moved, Chosen };

// Where the mark stands: on a whole row (item is then the row's first) or on one item, numbered
// over all rows.
struct Place {
    bool wholeRow = false;
    int row = 0;
    int item = 0;
    bool operator==(const Place&) const = default;
};

class Scanner {
public:
    Scanner() = default;
    Scanner(Switches switches, Millis scanTime, Millis ignoreRepeats);

    Switches Mode() const { return m_switches; }
    // The items stand in rows of these sizes (empty rows are dropped). With `byRows` the mark
    // steps through the rows first. The scan starts on `item` (on its row when by rows; the
    // first item when it is none of them) and, with one switch, first moves one scan time after
    // `now`. A press taken before still counts against the next one.
    void Start(std::span<const int> rows, bool byRows, int item, Millis now);
    // Switch 1 or 2 pressed at `now`. With one switch either chooses. A choice of an item
    // returns Chosen (Chosen() names it) and starts the scan again on the first item.
    Outcome Press(int which, Millis now);
    // The clock at `now`: with one switch the mark moves once its time has come.
    Outcome Tick(Millis now);
    // When the mark next moves by itself; nothing with two switches or no items.
    std::optional<Millis> Deadline() const;

    // Where the mark stands; nothing while there is nothing to scan.
    std::optional<Place> Current() const;
    int Chosen() const { return m_chosen; }

private:
    void Move();
    Outcome Choose(Millis now);
    void Restart(int item, Millis now);
    int RowOf(int item) const;
    int FirstOf(int row) const;

    Switches m_switches = Switches::Off;
    Millis m_scanTime = 0;
    Millis m_ignoreRepeats = 0;
    std::vector<int> m_rows;
    bool m_byRows = false;
    // Scanning rows, or the items of m_row.
    bool m_inRows = false;
    int m_row = 0;
    int m_item = 0;
    int m_chosen = -1;
    std::optional<Millis> m_lastTaken;
    Millis m_deadline = 0;
};

} // namespace scan
