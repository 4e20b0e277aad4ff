#include "reading/RecordSummary.h"

#include <cstdlib>
#include <optional>
#include <set>
#include <utility>

#include "platform/DateTime.h"
#include "reading/Csv.h"
#include "reading/ReadingRecord.h"

namespace readingrecord {
namespace {

constexpr size_t kFields = 7;

struct EventRow {
    long long time;
    std::string timeText;
    std::string reader;
    std::string book;
    int page; // -1 when empty
    int word; // -1 when empty
    Event event;
};

// An empty field gives -1; anything but decimal digits is refused.
bool Index(const std::string& text, int& value) {
    if (text.empty()) {
        value = -1;
        return true;
    }
    if (text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return true;
}

bool EventOf(const std::string& name, Event& event) {
    for (Event candidate : {Event::Start, Event::Open, Event::Page, Event::Word, Event::Close,
                            Event::Exit, Event::Spoken, Event::Heard, Event::Missed}) {
        if (name == EventName(candidate)) {
            event = candidate;
            return true;
        }
    }
    return false;
}

// Null when the row reads; else why not.
const char* ReadRow(const std::vector<std::string>& fields, EventRow& row) {
    if (fields.size() != kFields)
        return "not the record's 7 fields";
    if (!platform::ParseIsoTimestamp(CString(fields[0]), row.time))
        return "a time that is not ISO 8601 with its offset";
    row.timeText = fields[0];
    row.reader = fields[1];
    row.book = fields[2];
    if (!Index(fields[3], row.page) || !Index(fields[4], row.word))
        return "a page or word that is not a number";
    if (!EventOf(fields[6], row.event))
        return "an event the record does not know";
    if ((row.event == Event::Page || row.event == Event::Word || row.event == Event::Spoken ||
         row.event == Event::Heard || row.event == Event::Missed) &&
        (row.book.empty() || row.page < 0))
        return "a page or word row without its book and page";
    return nullptr;
}

bool IsHeader(const std::vector<std::string>& fields) {
    return csv::Line(fields) == kHeader;
}

struct Reading {
    std::string reader;
    std::string book;
    std::string openedAt;
};

} // namespace

// Follows one record row by row: which reading is open, which page it shows since when, and
// since when the last moved-to word has been highlighted.
class RecordSummary::Replay {
public:
    explicit Replay(RecordSummary& summary) : m_summary(summary) {}

    void Row(const EventRow& row) {
        switch (row.event) {
        case Event::Start:
            // A run that began with no book: a reading still open was never closed (the
            // program was killed), so it ends where its record ends.
            if (row.book.empty())
                EndReading(m_lastTime);
            break;
        case Event::Open:
            EndReading(m_lastTime);
            m_reading = Reading{row.reader, row.book, row.timeText};
            m_lastReadingOf[row.book] = *m_reading;
            break;
        case Event::Page:
            Follow(row);
            BeginVisit(row);
            break;
        case Event::Word:
            MoveHighlight(row);
            ++Page().highlightMoves;
            m_wordSince = row.time;
            m_wordShown = true;
            break;
        case Event::Spoken:
            // The voice moved it: the reader's word is no longer highlighted, and no new one is.
            MoveHighlight(row);
            ++Page().spoken;
            break;
        case Event::Heard:
            // Listening moved it, as the voice did.
            MoveHighlight(row);
            m_visitHeard.insert(row.word);
            if (Page().heard++ == 0)
                Page().firstHeard = row.time;
            Page().lastHeard = row.time;
            break;
        case Event::Missed:
            Follow(row);
            if (!m_visiting || m_visitPage != row.page)
                BeginVisit(row);
            ++Page().missed;
            // A word heard, then found not read once the page was left, counts as missed alone.
            if (m_visitHeard.erase(row.word))
                --Page().heard;
            break;
        case Event::Close:
        case Event::Exit:
            EndReading(row.time);
            break;
        }
        m_lastTime = row.time;
    }

    void End() { EndReading(m_lastTime); }

    // Whether a time of the last row made a sum leave the range of its count; that sum was
    // left as it was.
    bool TakeOutOfRange() { return std::exchange(m_outOfRange, false); }

private:
    PageSummary& Page() {
        return m_summary.PageOf(m_reading->reader, m_reading->book, m_reading->openedAt,
                                m_visitPage);
    }

    // A page row of a book whose reading was closed goes on with that reading, as after a
    // cancelled open dialog, when the book stays on screen.
    void Follow(const EventRow& row) {
        if (m_reading && m_reading->book == row.book)
            return;
        EndReading(m_lastTime);
        auto last = m_lastReadingOf.find(row.book);
        m_reading =
            last != m_lastReadingOf.end() ? last->second : Reading{row.reader, row.book, ""};
    }

    // The highlight moved on the row's page: a visit of that page, the last word's time ended.
    void MoveHighlight(const EventRow& row) {
        Follow(row);
        if (!m_visiting || m_visitPage != row.page)
            BeginVisit(row);
        EndWord(row.time);
    }

    void BeginVisit(const EventRow& row) {
        EndVisit(row.time);
        m_visiting = true;
        m_visitPage = row.page;
        m_visitSince = row.time;
        m_visitHeard.clear();
        ++Page().visits;
    }

    void EndWord(long long time) {
        if (!m_wordShown)
            return;
        AddSpan(Page().highlightMilliseconds, time, m_wordSince);
        m_wordShown = false;
    }

    void EndVisit(long long time) {
        if (!m_visiting)
            return;
        EndWord(time);
        AddSpan(Page().milliseconds, time, m_visitSince);
        m_visiting = false;
    }

    void EndReading(long long time) {
        if (!m_reading)
            return;
        EndVisit(time);
        m_reading.reset();
    }

    // Adds the span from `since` to `time` to the total, unless that leaves the count's range.
    void AddSpan(long long& total, long long time, long long since) {
        long long span = 0, sum = 0;
        if (__builtin_sub_overflow(time, since, &span) ||
            __builtin_add_overflow(total, span, &sum)) {
            m_outOfRange = true;
            return;
        }
        total = sum;
    }

    RecordSummary& m_summary;
    bool m_outOfRange = false;
    std::optional<Reading> m_reading;
    std::map<std::string, Reading> m_lastReadingOf;
    bool m_visiting = false;
    int m_visitPage = 0;
    long long m_visitSince = 0;
    std::set<int> m_visitHeard; // the words with heard rows on this visit
    bool m_wordShown = false;
    long long m_wordSince = 0;
    long long m_lastTime = 0;
};

void RecordSummary::TakeRow(Replay& replay, const csv::Record& record, const ProblemSink& problem) {
    if (record.problem) {
        problem({record.line, record.problem});
        return;
    }
    if (IsHeader(record.fields))
        return;
    EventRow row;
    if (const char* why = ReadRow(record.fields, row)) {
        problem({record.line, why});
        return;
    }
    replay.Row(row);
    if (replay.TakeOutOfRange())
        problem({record.line, "a time too far from the reading's others to add up"});
}

std::vector<RecordProblem> RecordSummary::Add(std::string_view text) {
    std::vector<RecordProblem> problems;
    const ProblemSink keep = [&problems](const RecordProblem& problem) {
        problems.push_back(problem);
    };
    Replay replay(*this);
    for (const csv::Record& record : csv::Parse(text))
        TakeRow(replay, record, keep);
    replay.End();
    return problems;
}

RecordSummary::LineReading::LineReading(RecordSummary& summary, ProblemSink problem)
    : m_summary(summary), m_problem(std::move(problem)),
      m_replay(std::make_unique<Replay>(summary)) {}

RecordSummary::LineReading::~LineReading() {
    Finish();
}

void RecordSummary::LineReading::Take(const std::vector<csv::Record>& records) {
    for (const csv::Record& record : records)
        m_summary.TakeRow(*m_replay, record, m_problem);
}

void RecordSummary::LineReading::Line(std::string_view line) {
    Take(m_records.Line(line));
}

void RecordSummary::LineReading::Skip(const char* reason) {
    std::vector<csv::Record> records;
    const int line = m_records.SkipLine(records);
    Take(records);
    m_problem({line, reason});
}

void RecordSummary::LineReading::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    Take(m_records.Finish());
    m_replay->End();
}

PageSummary& RecordSummary::PageOf(const std::string& reader, const std::string& book,
                                   const std::string& openedAt, int page) {
    const Key key{reader, book, openedAt, page};
    auto found = m_index.find(key);
    if (found != m_index.end())
        return m_pages[found->second];
    m_index.emplace(key, m_pages.size());
    m_pages.push_back({reader, book, openedAt, page});
    return m_pages.back();
}

} // namespace readingrecord
