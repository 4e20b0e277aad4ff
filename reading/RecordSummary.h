#pragma once
// Reads reading records back into one summary per reading and page, for the companion tool.
// The program itself never reads its record.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "reading/Csv.h"

namespace readingrecord {

struct PageSummary {
    std::string reader;
    std::string book;
    std::string openedAt; // the open row's time; empty for a reading whose opening is not here
    int page = 0;         // 0 for the title page
    long long milliseconds = 0; // on the page, every visit added
    int visits = 0;
    int highlightMoves = 0;              // by the reader
    long long highlightMilliseconds = 0; // every moved-to word's time highlighted, added
    int spoken = 0;                      // words the voice read along
    int heard = 0;                       // words heard read, by listening
    int missed = 0;                      // words not heard on a page where others were
    long long firstHeard = 0;            // the times of the first and the last heard rows
    long long lastHeard = 0;
};

struct RecordProblem {
    int line;
    const char* reason;
};

// Adds records in turn; readings and pages that meet again in a later record are added up.
class RecordSummary {
    class Replay;

public:
    using ProblemSink = std::function<void(const RecordProblem&)>;

    // One record read line by line, so that a record of any length takes memory only for the
    // readings and pages it summarises; every line it can't read goes to the sink at once.
    class LineReading {
    public:
        LineReading(RecordSummary& summary, ProblemSink problem);
        ~LineReading();
        LineReading(const LineReading&) = delete;
        LineReading& operator=(const LineReading&) = delete;

        // The next line, without its line end.
        void Line(std::string_view line);
        // The next line could not be read: it is skipped, for `reason`.
        void Skip(const char* reason);
        // After the last line: the reading still open ends where the record ends.
        void Finish();

    private:
        void Take(const std::vector<csv::Record>& records);

        RecordSummary& m_summary;
        ProblemSink m_problem;
        std::unique_ptr<Replay> m_replay;
        csv::RecordReader m_records;
        bool m_finished = false;
    };

    // Reads one record's text; returns the lines it could not read, which it skipped.
    std::vector<RecordProblem> Add(std::string_view text);
    // In the order in which the readings and their pages first came.
    const std::vector<PageSummary>& Pages() const { return m_pages; }

private:
    // A row of the record read into the replay; false with its problem when it reads as none.
    void TakeRow(Replay& replay, const csv::Record& record, const ProblemSink& problem);

    using Key = std::tuple<std::string, std::string, std::string, int>;
    PageSummary& PageOf(const std::string& reader, const std::string& book,
                        const std::string& openedAt, int page);

    std::vector<PageSummary> m_pages;
    std::map<Key, size_t> m_index;
};

} // namespace readingrecord
