// Reads arbitrary bytes as a reading record, twice into one summary, as tovaleen-tool log
// --pages reads the records it is given in turn; then line by line, as the tool reads a file,
// which must come to the same pages and problems. (A CR LF inside a quoted field reads as LF
// line by line, so the two are compared only for text without CR.)

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "reading/RecordSummary.h"

namespace {

bool SamePages(const readingrecord::RecordSummary& a, const readingrecord::RecordSummary& b) {
    if (a.Pages().size() != b.Pages().size())
        return false;
    for (size_t i = 0; i < a.Pages().size(); ++i) {
        const auto &p = a.Pages()[i], &q = b.Pages()[i];
        if (p.reader != q.reader || p.book != q.book || p.openedAt != q.openedAt ||
            p.page != q.page || p.milliseconds != q.milliseconds || p.visits != q.visits ||
            p.highlightMoves != q.highlightMoves ||
            p.highlightMilliseconds != q.highlightMilliseconds)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readingrecord::RecordSummary whole;
    const auto wholeProblems = whole.Add(text);
    whole.Add(text);

    readingrecord::RecordSummary byLine;
    std::vector<int> lineProblems;
    {
        readingrecord::RecordSummary::LineReading reading(
            byLine, [&](const readingrecord::RecordProblem& p) { lineProblems.push_back(p.line); });
        std::string_view rest = text;
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            reading.Line(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    if (text.find('\r') != std::string_view::npos)
        return 0;
    std::vector<int> expected;
    for (const auto& problem : wholeProblems)
        expected.push_back(problem.line);
    readingrecord::RecordSummary once;
    once.Add(text);
    if (expected != lineProblems || !SamePages(once, byLine))
        std::abort();
    return 0;
}
