#pragma once
// Reads reading records back into one summary per reading and page, for the companion tool.
// The program itself never reads its record.

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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
};

struct RecordProblem {
    int line;
    const char* reason;
};

// Adds records in turn; readings and pages that meet again in a later record are added up.
class RecordSummary {
public:
    // Reads one record's text; returns the lines it could not read, which it skipped.
    std::vector<RecordProblem> Add(std::string_view text);
    // In the order in which the readings and their pages first came.
    const std::vector<PageSummary>& Pages() const { return m_pages; }

private:
    class Replay;
    using Key = std::tuple<std::string, std::string, std::string, int>;
    PageSummary& PageOf(const std::string& reader, const std::string& book,
                        const std::string& openedAt, int page);

    std::vector<PageSummary> m_pages;
    std::map<Key, size_t> m_index;
};

} // namespace readingrecord
