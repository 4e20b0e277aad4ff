/*
 * Feeds CSV text to a parser and to a summary that adds up reading time per page, then compares
 * the results as short strings. Small helpers flatten records, pages and problems into one string
 * each, so a whole result is checked in a single comparison and a mismatch prints readably. Other
 * helpers build the timed input rows under a header line. A summary gathers pages over the text it
 * is given and returns the rows it could not use, so each test starts with fresh summaries.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "reading/Csv.h"
#include "reading/RecordSummary.h"

namespace {

// A record as "line:field|field|..." or "line!problem".
std::vector<std::string> Records(std::string_view text) {
    std::vector<std::string> rows;
    for (const csv::Record& record : csv::Parse(text)) {
        // Fields are appended after a problem too, so an expected "2!a quote inside..." also shows
        // that the malformed record carries no field text. An empty line gives "6:", which looks
        // the same for no fields and for one empty field.
        std::string row = std::to_string(record.line) + (record.problem ? "!" : ":");
        if (record.problem)
            row += record.problem;
        for (size_t i = 0; i < record.fields.size(); ++i)
            row += (i ? "|" : "") + record.fields[i];
        rows.push_back(row);
    }
    return rows;
}

// A page summary as "reader|book|opened at|page|ms|visits|moves|highlight ms".
std::vector<std::string> Pages(const readingrecord::RecordSummary& summary) {
    // The count of spoken words is left out of this text, so a test that cares about it must read
    // the spoken member itself.
    std::vector<std::string> rows;
    for (const auto& p : summary.Pages())
        rows.push_back(p.reader + "|" + p.book + "|" + p.openedAt + "|" + std::to_string(p.page) +
                       "|" + std::to_string(p.milliseconds) + "|" + std::to_string(p.visits) + "|" +
                       std::to_string(p.highlightMoves) + "|" +
                       std::to_string(p.highlightMilliseconds));
    return rows;
}

std::vector<std::string> Problems(const std::vector<readingrecord::RecordProblem>& problems) {
    std::vector<std::string> rows;
    for (const auto& p : problems)
        rows.push_back(std::to_string(p.line) + ":" + p.reason);
    return rows;
}

const char* const kHeader = "time,reader,book,page,word,text,event\n";

// Takes two digits and three decimals, such as "03.500". The same text serves as input and as the
// expected opening time, because a page keeps the time as it was written.
std::string At(const char* seconds) {
    return std::string("2026-12-18T09:41:") + seconds + "+01:00";
}

// A record with its header: each row the seconds of its time, then the rest of the row.
std::string Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
    // The rest of each row begins with its own comma and must supply the other six columns.
    std::string text = kHeader;
    for (const auto& [seconds, rest] : rows)
        text += At(seconds) + rest + "\n";
    return text;
}

} // namespace

TEST(Csv, FieldsQuotedWhereTheyMustBeAndReadBack) {
    const std::vector<std::string> fields = {"plain",      "a,b", "say \"hi\"",
                                             "two\nlines", "",    "cr\r"};
    const std::string line = csv::Line(fields);
    // A comma, a quote, a line feed or a carriage return forces quotes, while an empty field stays
    // bare. The line comes without a line end, which the next statement adds.
    EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",,\"cr\r\"");
    const auto records = csv::Parse(line + "\r\nnext\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, fields);
    EXPECT_EQ(records[1].line, 3) << "the quoted line break counts as a line";
    EXPECT_EQ(records[1].fields, std::vector<std::string>{"next"});
}

TEST(Csv, MalformedRecordsAreReportedAndReadingGoesOnAtTheNextLine) {
    EXPECT_EQ(Records("a,b\nx\"y,z\n\"open,\nc\n\"q\"tail\n\n\"never closed"),
              (std::vector<std::string>{"1:a|b", "2!a quote inside a field that is not quoted",
                                        "3!text after a closing quote", "4:c",
                                        "5!text after a closing quote",
                                        "6:", "7!a quoted field without its closing quote"}));
}

TEST(RecordSummary, SecondsVisitsAndHighlightMovesPerPage) {
    readingrecord::RecordSummary summary;
    // The open row starts no visit itself: page 0 has one visit, from the page row at the same
    // instant, and 1.000 to 3.500 gives its 2500 ms. The page row at 07.000 names word 1 but is no
    // highlight move, so page 1 stays at two.
    const auto problems = summary.Add(Rows({
        {"00.000", ",Zov,,,,,start"},
        {"01.000", ",Zov,/k.ubk,0,,Kite,open"},
        {"01.000", ",Zov,/k.ubk,0,,Kite,page"},
        {"03.500", ",Zov,/k.ubk,1,,a b,page"},
        {"04.000", ",Zov,/k.ubk,1,0,a,word"},
        {"06.000", ",Zov,/k.ubk,1,1,b,word"},
        {"06.250", ",Zov,/k.ubk,2,,c,page"},
        {"07.000", ",Zov,/k.ubk,1,1,b,page"},
        {"08.000", ",Zov,/k.ubk,1,1,b,close"},
        {"09.000", ",Zov,/k.ubk,1,1,b,exit"},
    }));
    EXPECT_TRUE(problems.empty());
    // Page 1: two visits (2.75 s and 1 s); "a" highlighted 2 s, "b" 0.25 s until the page turned.
    const std::string reading = "Zov|/k.ubk|" + At("01.000");
    EXPECT_EQ(Pages(summary), (std::vector<std::string>{
                                  reading + "|0|2500|1|0|0",
                                  reading + "|1|3750|2|2|2250",
                                  reading + "|2|750|1|0|0",
                              }));
}

// The voice's moves are counted apart from the reader's: a spoken word ends the time of the
// reader's word, and is itself no highlight move.
TEST(RecordSummary, SpokenWordsAreNotTheReadersMoves) {
    readingrecord::RecordSummary summary;
    // Page 1 runs from 2.000 to 5.000, and "c" is highlighted from 3.000 until the voice moves at
    // 4.000, giving 3000 and 1000 ms.
    const auto problems = summary.Add(Rows({
        {"01.000", ",Zov,/k.ubk,0,,Kite,open"},
        {"02.000", ",Zov,/k.ubk,1,,a b c,page"},
        {"02.100", ",Zov,/k.ubk,1,0,a,spoken"},
        {"02.200", ",Zov,/k.ubk,1,1,b,spoken"},
        {"03.000", ",Zov,/k.ubk,1,2,c,word"},
        {"04.000", ",Zov,/k.ubk,1,0,a,spoken"},
        {"05.000", ",Zov,/k.ubk,2,0,d,spoken"}, // no page row before it: a visit all the same
        {"06.000", ",Zov,/k.ubk,2,0,d,close"},
        {"07.000", ",Zov,,5,,x,spoken"},
    }));
    EXPECT_EQ(Problems(problems),
              (std::vector<std::string>{"10:a page or word row without its book and page"}));
    const std::string reading = "Zov|/k.ubk|" + At("01.000");
    EXPECT_EQ(Pages(summary), (std::vector<std::string>{
                                  reading + "|1|3000|1|1|1000",
                                  reading + "|2|1000|1|0|0",
                              }));
    EXPECT_EQ(summary.Pages()[0].spoken, 3);
    EXPECT_EQ(summary.Pages()[1].spoken, 1);
}

// A cancelled open closes the reading and shows the book again: the reading goes on. A run
// killed without its close ends at its last row; the next run's start with no book shows it.
TEST(RecordSummary, ReadingsResumedAndReadingsNeverClosed) {
    readingrecord::RecordSummary summary;
    summary.Add(Rows({
        {"00.000", ",,/k.ubk,0,,K,open"},
        {"00.000", ",,/k.ubk,0,,K,page"},
        {"02.000", ",,/k.ubk,0,,K,close"},
        {"30.000", ",,/k.ubk,0,,K,page"},
        {"31.000", ",,/k.ubk,1,,x,page"},
        {"32.000", ",,/k.ubk,1,0,x,word"},
        {"50.000", ",,,,,,start"},
        {"51.000", ",,/o.ubk,0,,O,open"},
        {"51.000", ",,/o.ubk,0,,O,page"},
    }));
    // Page 0 gets 2 s before the close and 1 s after the return; the 28 s between belong to no
    // page. The opening time stays that of the first open, since no new open row came. Page 1 ends
    // at its word row, so the 18 s up to the next start are not counted and its one move has no
    // duration.
    EXPECT_EQ(Pages(summary), (std::vector<std::string>{
                                  "|/k.ubk|" + At("00.000") + "|0|3000|2|0|0",
                                  "|/k.ubk|" + At("00.000") + "|1|1000|1|1|0",
                                  "|/o.ubk|" + At("51.000") + "|0|0|1|0|0",
                              }));
}

TEST(RecordSummary, OffsetsCountAndUnreadableLinesAreSkipped) {
    readingrecord::RecordSummary summary;
    const auto problems = summary.Add(std::string(kHeader) +
                                      "2026-03-29T01:59:59.000+01:00,,/k.ubk,0,,K,open\n"
                                      "2026-03-29T01:59:59.000+01:00,,/k.ubk,0,,K,page\n"
                                      "yesterday,,/k.ubk,1,,x,page\n"
                                      "2026-03-29T03:00:01.000+02:00,,/k.ubk,1,,x\n"
                                      "2026-03-29T03:00:01.000+02:00,,/k.ubk,one,,x,page\n"
                                      "2026-03-29T03:00:01.000+02:00,,/k.ubk,1,,x,jump\n"
                                      "2026-03-29T03:00:01.000+02:00,,,,,x,page\n"
                                      "2026-03-29T03:00:01.000+02:00,,/k.ubk,0,,\"K\nK\",close\n"
                                      "\"broken\n");
    EXPECT_EQ(Problems(problems), (std::vector<std::string>{
                                      "4:a time that is not ISO 8601 with its offset",
                                      "5:not the record's 7 fields",
                                      "6:a page or word that is not a number",
                                      "7:an event the record does not know",
                                      "8:a page or word row without its book and page",
                                      "11:a quoted field without its closing quote",
                                  }));
    // Clocks went forward an hour between the two rows: two seconds passed, not an hour.
    EXPECT_EQ(Pages(summary), (std::vector<std::string>{
                                  "|/k.ubk|2026-03-29T01:59:59.000+01:00|0|2000|1|0|0",
                              }));
}

// Read line by line, a record gives the same records, pages and problems as read whole: quoted
// line breaks, malformed records, an unclosed quote, empty lines and a last line without end.
TEST(RecordSummary, ReadLineByLineAsReadWhole) {
    // The last text tests doubled quotes at line edges: its second line ends in an escaped quote,
    // so the field is still open and continues on the third line.
    const std::string texts[] = {
        Rows({{"01.000", ",Zov,/k.ubk,0,,Kite,open"},
              {"01.000", ",Zov,/k.ubk,1,,\"two\nlines, \"\"quoted\"\"\",page"},
              {"03.000", ",Zov,/k.ubk,2,,\"\",page"},
              {"04.000", ",Zov,/k.ubk,2,,c,close"}}),
        "a,b\nx\"y,z\n\"open,\nc\n\"q\"tail\n\n\"never closed",
        Rows({{"01.000", ",,/k.ubk,0,,K,open"}}) + "\"torn,\n" +
            Rows({{"05.000", ",,/k.ubk,0,,K,page"}, {"09.000", ",,/k.ubk,0,,K,close"}}),
        "\"\"\"\n\"a\"\"\n\"\"b\",\"\"\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        readingrecord::RecordSummary whole, byLine;
        const auto wholeProblems = whole.Add(text);
        std::vector<readingrecord::RecordProblem> lineProblems;
        {
            // The inner block ends the reading before the comparison. No call says that the input
            // is over, so a quote still open at the end can be reported only when this object is
            // destroyed. The summary and the problem list are declared outside because the reading
            // refers to both.
            readingrecord::RecordSummary::LineReading reading(
                byLine, [&](const readingrecord::RecordProblem& p) { lineProblems.push_back(p); });
            std::string_view rest = text;
            while (!rest.empty()) {
                const size_t end = rest.find('\n');
                reading.Line(rest.substr(0, end));
                // Without a last line feed, end is npos and end + 1 would wrap to 0, removing
                // nothing and looping for ever.
                rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            }
        }
        EXPECT_EQ(Problems(lineProblems), Problems(wholeProblems));
        EXPECT_EQ(Pages(byLine), Pages(whole));
    }
}

// Rows dated 0000 and 9999 alternately: their spans would overflow the sums, so the rows that
// would are reported and the sums stay true.
TEST(RecordSummary, SpansBeyondTheCountAreReportedNotWrapped) {
    std::string text = kHeader;
    // One step between the two dates is about 3.156e14 ms, and a signed 64-bit count holds some
    // 29,227 of them. Half of 60000 rows gives each page about 30,000 steps, just enough to pass
    // that limit; far fewer rows would test nothing.
    constexpr int kRows = 60000;
    // Even rows put page 1 in year 0000 and odd rows put page 2 in 9999, so leaving page 1 adds a
    // span and leaving page 2 subtracts one.
    for (int i = 0; i < kRows; ++i)
        text +=
            std::string(i % 2 ? "9999-12-31T23:59:59.999+00:00" : "0000-01-01T00:00:00.000+00:00") +
            ",,/k.ubk," + std::to_string(1 + i % 2) + ",,x,page\n";
    readingrecord::RecordSummary summary;
    const auto problems = summary.Add(text);
    ASSERT_FALSE(problems.empty());
    EXPECT_STREQ(problems.front().reason, "a time too far from the reading's others to add up");
    ASSERT_EQ(summary.Pages().size(), 2u);
    // A wrapped sum would change its sign, so the signs alone tell a kept total from an overflowed
    // one.
    EXPECT_GT(summary.Pages()[0].milliseconds, 0) << "page 1 only ever gains";
    EXPECT_LT(summary.Pages()[1].milliseconds, 0) << "page 2 only ever loses";
}
