/*
 * Steps a mark through choices laid out in rows and reports which one a switch press picks. Start
 * lays out the rows and places the mark through Restart; after that Press and Tick drive it, both
 * passing the time in. Each checks that there is something to scan before it reaches Move or
 * Choose. Items are numbered across all rows, so the row and the item are kept in step through
 * RowOf and FirstOf.
 */
#include "scan/Scanner.h"

#include <chrono>
#include <numeric>

namespace scan {

std::vector<Choice> ReadingChoices(bool titlePage, bool canRead) {
    std::vector<Choice> choices{Choice::Next};
    if (!titlePage)
        choices.push_back(Choice::Prev);
    if (canRead)
        choices.push_back(Choice::Read);
    return choices;
}

const char* ChoiceName(Choice choice) {
    switch (choice) {
    case Choice::Next:
        return "Next";
    case Choice::Prev:
        return "Previous";
    case Choice::Read:
        return "Read";
    }
    return "";
}

Millis SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Scanner::Scanner(Switches switches, Millis scanTime, Millis ignoreRepeats)
    : m_switches(switches), m_scanTime(scanTime), m_ignoreRepeats(ignoreRepeats) {}

void Scanner::Start(std::span<const int> rows, bool byRows, int item, Millis now) {
    m_rows.clear();
    for (const int size : rows)
        if (size > 0)
            m_rows.push_back(size);
    // A single row is scanned item by item, since choosing that row first would only cost an extra
    // press.
    m_byRows = byRows && m_rows.size() > 1;
    const int items = std::accumulate(m_rows.begin(), m_rows.end(), 0);
    Restart(item >= 0 && item < items ? item : 0, now);
}

// By rows, the mark goes to the first item of the row holding `item`: with rows of 3 and 4, item 5
// gives row 1 and item 3.
void Scanner::Restart(int item, Millis now) {
    m_item = item;
    m_row = RowOf(item);
    m_inRows = m_byRows;
    if (m_inRows)
        m_item = FirstOf(m_row);
    m_deadline = now + m_scanTime;
}

int Scanner::RowOf(int item) const {
    int first = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        first += m_rows[row];
        if (item < first)
            return static_cast<int>(row);
    }
    return 0;
}

int Scanner::FirstOf(int row) const {
    return std::accumulate(m_rows.begin(), m_rows.begin() + row, 0);
}

std::optional<Place> Scanner::Current() const {
    if (m_switches == Switches::Off || m_rows.empty())
        return std::nullopt;
    return Place{m_inRows, m_row, m_item};
}

std::optional<Millis> Scanner::Deadline() const {
    if (m_switches != Switches::One || m_rows.empty())
        return std::nullopt;
    return m_deadline;
}

// Needs at least one row, or the remainder below divides by zero.
void Scanner::Move() {
    const int rows = static_cast<int>(m_rows.size());
    if (m_inRows) {
        m_row = (m_row + 1) % rows;
        m_item = FirstOf(m_row);
        return;
    }
    const int first = FirstOf(m_row);
    const int last = first + m_rows[static_cast<size_t>(m_row)] - 1;
    if (m_item < last) {
        ++m_item;
    } else if (m_byRows) {
        // Past a row's last item the rows are scanned again from that row, so that a row
        // chosen by mistake is left without a choice.
        m_inRows = true;
        m_item = first;
    } else {
        m_row = (m_row + 1) % rows;
        m_item = FirstOf(m_row);
    }
}

// Choosing a row only opens it: the mark is already on its first item, which gets a full scan
// time.
Outcome Scanner::Choose(Millis now) {
    if (m_inRows) {
        m_inRows = false;
        m_deadline = now + m_scanTime;
        return Outcome::Moved;
    }
    // Saved before Restart overwrites m_item.
    m_chosen = m_item;
    Restart(0, now);
    return Outcome::Chosen;
}

Outcome Scanner::Press(int which, Millis now) {
    if (!Current() || (which != 1 && which != 2))
        return Outcome::Nothing;
    // An ignored press leaves m_lastTaken alone: at 300 ms, after a press at 0, one at 200 is
    // ignored but one at 350 is taken.
    if (m_lastTaken && now - *m_lastTaken < m_ignoreRepeats)
        return Outcome::Ignored;
    m_lastTaken = now;
    if (m_switches == Switches::Two && which == 1) {
        Move();
        return Outcome::Moved;
    }
    return Choose(now);
}

// Counting from the old deadline keeps the pace steady: with a scan time of 1500 and a deadline of
// 1500, a tick at 1600 sets 3000, while one at 5000 sets 6500.
Outcome Scanner::Tick(Millis now) {
    const std::optional<Millis> deadline = Deadline();
    if (!deadline || now < *deadline)
        return Outcome::Nothing;
    Move();
    // A clock held up (a dialog, a busy window) moves the mark once, not once per time missed.
    m_deadline = *deadline + m_scanTime > now ? *deadline + m_scanTime : now + m_scanTime;
    return Outcome::Moved;
}

} // namespace scan
