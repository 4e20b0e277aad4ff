// Media Overlays read trusting nothing: SMIL clock values, <par> through nested <seq>, and each
// hostile clip left out with its reason.

#include <gtest/gtest.h>

#include <string>

#include "epub/Markup.h"
#include "epub/Overlay.h"

namespace {

// Checks the reading and timing of Media Overlays from the bottom up, with markup built in memory.
// Clock values are read on their own first, then whole overlays go through ReadOverlay, which
// gives clips together with the reasons for those left out, or a reason for refusing the overlay.
// Page markup is then parted into words, and ids are tied to ranges of those words. The last test
// joins both sides: clips find words through the ids, and each word gets its start and end. The
// tests share small builders of markup but no state, so they can run in any order.
TEST(OverlayTest, ClockValuesInEveryForm) {
    const struct {
        const char* text;
        double seconds; // < 0: none
    } cases[] = {
        {"0:00:29.268", 29.268},
        {"1:02:03", 3723},
        {"12:00:00.5", 43200.5},
        {"00:29.268", 29.268},
        {"59:59", 3599},
        {" 02:30 ", 150},
        {"29.268s", 29.268},
        {"1500ms", 1.5},
        {"0.5min", 30},
        {"1h", 3600},
        {"29.268", 29.268},
        {"7", 7},
        {"0:60:00", -1},
        {"00:60", -1},
        {"0:00:60", -1},
        {"1:2:03", -1},
        {"0:00:5", -1},
        {"0:00:05.", -1},
        {"NaN", -1},
        {"nan", -1},
        {"inf", -1},
        {"-1s", -1},
        {"+1s", -1},
        {"1e3", -1},
        {"1.5.5s", -1},
        {"s", -1},
        {"", -1},
        {"25h", -1},
        {"1 s", -1},
        {"0x10", -1},
        {"1:00:00:00", -1},
        {"10sec", -1},
        {"99999999999999999999999999999999999s", -1},
    };
    // Clock parts add up as hours, minutes and seconds: "1:02:03" is 3600 + 120 + 3 = 3723. The
    // rows also place an upper limit between 43200.5 s, which is taken, and "25h", 90000 s, which
    // is refused though well formed.
    for (const auto& c : cases) {
        const auto seconds = epub::ClockSeconds(c.text);
        // A negative number can stand for "none" because no accepted form gives one: "-1s" is
        // itself refused.
        if (c.seconds < 0) {
            EXPECT_FALSE(seconds) << c.text << " read as " << seconds.value_or(0);
        } else {
            // Must stop the test here, since the next line dereferences the optional.
            ASSERT_TRUE(seconds) << c.text;
            EXPECT_NEAR(*seconds, c.seconds, 1e-9) << c.text;
        }
    }
}

// The body goes in as it is, unescaped, so a caller has to pass well-formed markup.
std::string Smil(const std::string& body) {
    return "<?xml version=\"1.0\"?><smil xmlns=\"http://www.w3.org/ns/SMIL\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\" version=\"3.0\"><body>" +
           body + "</body></smil>";
}

// Both clip times are always written, so a par without them, or without its text or audio, has to
// be spelt out by hand in the test.
std::string Par(const std::string& text, const std::string& audio, const std::string& begin,
                const std::string& end) {
    return "<par><text src=\"" + text + "\"/><audio src=\"" + audio + "\" clipBegin=\"" + begin +
           "\" clipEnd=\"" + end + "\"/></par>";
}

TEST(OverlayTest, ParsThroughNestedSequencesResolvedFromTheOverlay) {
    // The last argument is the overlay's own path, and sources resolve from its folder: from
    // OEBPS/smil, "../text/p1.xhtml" gives OEBPS/text/p1.xhtml. Clips come out in document order,
    // whether their par lies in an outer seq, a nested one or straight in the body.
    const auto read = epub::ReadOverlay(
        Smil("<seq epub:textref=\"../text/p1.xhtml#story\">" +
             Par("../text/p1.xhtml#w1", "../audio/p1.mp3", "0:00:00.100", "0:00:00.400") +
             "<seq epub:textref=\"../text/p1.xhtml#s2\">" +
             Par("../text/p1.xhtml#w2", "../audio/p1.mp3", "400ms", "1.2s") + "</seq></seq>" +
             "<par><text src=\"../text/p2.xhtml\"/><audio src=\"../audio/p%202.mp3\"/></par>"),
        "OEBPS/smil/p1.smil");
    ASSERT_TRUE(read.ok()) << read.reason();
    const auto& clips = read.value().clips;
    // The checks below index the clips, so a wrong count has to end the test.
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0].text, "OEBPS/text/p1.xhtml");
    EXPECT_EQ(clips[0].fragment, "w1");
    EXPECT_EQ(clips[0].audio, "OEBPS/audio/p1.mp3");
    EXPECT_NEAR(clips[0].begin, 0.1, 1e-9);
    EXPECT_NEAR(*clips[1].end, 1.2, 1e-9);
    EXPECT_EQ(clips[1].fragment, "w2");
    // No clip times: the whole file.
    EXPECT_EQ(clips[2].fragment, "");
    // The %20 is decoded, so the name can match the entry in the archive.
    EXPECT_EQ(clips[2].audio, "OEBPS/audio/p 2.mp3");
    EXPECT_EQ(clips[2].begin, 0);
    // The end stays empty instead of becoming 0, which tells "to the end of the file" from a real
    // time.
    EXPECT_FALSE(clips[2].end);
    EXPECT_EQ(read.value().droppedCount, 0u);
}

TEST(OverlayTest, HostileClipsAreLeftOutWithTheirReasons) {
    const struct {
        std::string par;
        // Looked for as a part of the reason, so a row may leave out the "par 1:" in front.
        const char* why;
    } cases[] = {
        {Par("p.xhtml#w", "a.mp3", "2s", "1s"), "par 1: its clip ends before it begins"},
        {Par("p.xhtml#w", "a.mp3", "NaN", "1s"), "par 1: its clipBegin is no clock value"},
        {Par("p.xhtml#w", "a.mp3", "0s", "inf"), "par 1: its clipEnd is no clock value"},
        {Par("p.xhtml#w", "../../a.mp3", "0s", "1s"), "par 1: its source lies outside the EPUB"},
        {Par("p.xhtml#w", "/etc/a.mp3", "0s", "1s"), "its source lies outside"},
        {Par("p.xhtml#w", "http://example.org/a.mp3", "0s", "1s"), "its source lies outside"},
        {Par("../../../p.xhtml#w", "a.mp3", "0s", "1s"), "its source lies outside"},
        {"<par><text src=\"p.xhtml#w\"/></par>", "par 1: it has no audio"},
        {"<par><audio src=\"a.mp3\"/></par>", "par 1: it has no text"},
    };
    for (const auto& c : cases) {
        // A good par follows each bad one, so a single bad clip is shown not to cost the rest. The
        // overlay lies one folder deep: "a.mp3" stays inside as EPUB/a.mp3, while "../../a.mp3"
        // climbs one step above the archive's root.
        const auto read =
            epub::ReadOverlay(Smil(c.par + Par("p.xhtml#v", "a.mp3", "1s", "2s")), "EPUB/o.smil");
        ASSERT_TRUE(read.ok()) << read.reason();
        EXPECT_EQ(read.value().clips.size(), 1u) << c.par;
        EXPECT_EQ(read.value().droppedCount, 1u) << c.par;
        ASSERT_EQ(read.value().dropped.size(), 1u);
        EXPECT_NE(read.value().dropped[0].find(c.why), std::string::npos)
            << read.value().dropped[0];
    }
}

TEST(OverlayTest, OverlaysPastTheBoundsAreRefused) {
    std::string many;
    // Fills the overlay to exactly the bound, which is still taken; the single par added further
    // down tips it over.
    for (size_t i = 0; i < epub::kMaxOverlayClips; ++i)
        many += "<par><text src=\"p.xhtml#w\"/><audio src=\"a.mp3\" clipEnd=\"1s\"/></par>";
    const auto all = epub::ReadOverlay(Smil(many), "o.smil");
    ASSERT_TRUE(all.ok()) << all.reason();
    EXPECT_EQ(all.value().clips.size(), epub::kMaxOverlayClips);
    // One clip too many refuses the whole overlay; it is not cut down to the first clips.
    const auto more = epub::ReadOverlay(
        Smil(many + "<par><text src=\"p.xhtml#w\"/><audio src=\"a.mp3\"/></par>"), "o.smil");
    // The number is spelt out, so a change of kMaxOverlayClips has to be matched here, and
    // likewise for the depth below.
    EXPECT_EQ(more.reason(), "o.smil: the overlay is more than 100000 clips");

    std::string deep;
    // Each turn wraps what is there in one more seq. The innermost is empty, so this also shows
    // that an overlay without clips is read.
    for (int i = 0; i < epub::kMaxOverlayDepth; ++i)
        deep = "<seq>" + deep + "</seq>";
    EXPECT_TRUE(epub::ReadOverlay(Smil(deep), "o.smil").ok());
    // The body does not count towards the depth: 64 nested seq elements pass and the 65th is
    // refused.
    EXPECT_EQ(epub::ReadOverlay(Smil("<seq>" + deep + "</seq>"), "o.smil").reason(),
              "o.smil: the overlay is nested deeper than 64");

    for (const char* text : {"<html><body/></html>", "<smil/>", "not xml at all"})
        EXPECT_FALSE(epub::ReadOverlay(text, "o.smil").ok()) << text;
    // Declaring an entity is enough to be refused, even though the body never uses it. The word in
    // the reason shows that it was refused for this and not for its shape.
    EXPECT_NE(
        epub::ReadOverlay("<!DOCTYPE smil [<!ENTITY a \"aaaa\">]><smil><body/></smil>", "o.smil")
            .reason()
            .find("entities"),
        std::string::npos);
}

// The words of the page's only part and where its elements with an id lie among them.
epub::EpubPage PageOf(const std::string& markup) {
    const auto document = epub::ParseMarkup(markup);
    EXPECT_TRUE(document.ok()) << document.reason();
    std::vector<epub::DocumentPart> parts = epub::PartsOf(epub::RootOf(document.value().get()), "");
    // Not an ASSERT, which returns nothing and so cannot stand in a function that returns a value.
    EXPECT_EQ(parts.size(), 1u);
    epub::EpubPage page;
    page.words = epub::WordsOf(parts.back().text);
    // The words have to be there first, because the ids are given as positions in that list.
    page.ids = epub::WordsOfIds(parts.back().text, parts.back().ids, page.words);
    return page;
}

// Each element with an id holds the words its text is part of, on the page its text goes to.
TEST(OverlayTest, IdsHoldTheirWordsWhereverThePagesTakeThem) {
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> parts; // each part's words and its ids' words, "id 0-2"
    } cases[] = {
        {"nested, punctuation outside",
         "<p id=\"s\"><span id=\"w1\">The</span> <span id=\"w2\">kite</span>!</p>",
         {"The kite! | s 0-2, w1 0-1, w2 1-2"}},
        {"a heading leads the picture after it",
         "<h2 id=\"h\">Red kite</h2><img src=\"k.png\"/><p id=\"p\">flies high</p>",
         {"Red kite flies high | h 0-2, p 2-4"}},
        {"an element around a picture, on both pages",
         "<div id=\"d\"><p>one two</p><img src=\"a.png\"/><p id=\"p\">three</p></div>",
         {"one two | d 0-2", "three | d 0-1, p 0-1"}},
        {"after a colon kept as the ratio sign",
         "<p>Note: <span id=\"b\">this</span> <span id=\"c\">kite</span></p>",
         {"Note\u2236 this kite | b 1-2, c 2-3"}},
        {"a word parted between elements",
         "<p><span id=\"a\">kit</span><span id=\"b\">e</span> <span id=\"c\">up</span></p>",
         {"kite up | a 0-1, b 0-1, c 1-2"}},
        {"no words, or only the title",
         "<h1 id=\"t\">Title</h1><a id=\"x\"/><p id=\"p\">Go</p>",
         {"Go | p 0-1"}},
    };
    // Ranges are half-open: "s 0-2" holds words 0 and 1. In "kit" and "e" the two elements share
    // the one word "kite", so both show 0-1. The div around a picture appears on both pages,
    // numbered afresh on each.
    for (const auto& c : cases) {
        const auto document = epub::ParseMarkup(
            "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" + c.body + "</body></html>");
        ASSERT_TRUE(document.ok()) << c.name;
        std::vector<std::string> parts;
        for (const epub::DocumentPart& part :
             epub::PartsOf(epub::RootOf(document.value().get()), "Title")) {
            const std::vector<std::string> words = epub::WordsOf(part.text);
            std::string shown;
            for (const std::string& word : words)
                shown += (shown.empty() ? "" : " ") + word;
            shown += " |";
            // Only the first id follows the bar; after that the text ends in a digit, so a comma
            // is put in.
            for (const epub::IdWords& id : epub::WordsOfIds(part.text, part.ids, words))
                shown += std::string(shown.back() == '|' ? " " : ", ") + id.id + " " +
                         std::to_string(id.first) + "-" + std::to_string(id.end);
            parts.push_back(shown);
        }
        // Comparing the whole lists also catches a page too many or too few.
        EXPECT_EQ(parts, c.parts) << c.name;
    }
}

TEST(OverlayTest, PageWordsTimedByWordAndBySentence) {
    // A word's punctuation outside its element is still its word's.
    const epub::EpubPage page =
        PageOf("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p><img src=\"k.png\"/></p>"
               "<p id=\"s1\"><span id=\"w1\">The</span> <span id=\"w2\">red</span> "
               "<span id=\"w3\">kite</span>,</p><p id=\"s2\">flies very high</p>"
               "<p id=\"s3\">over the hill</p></body></html>");
    // Every index and clip below counts on these nine words, so the test stops if they part
    // differently.
    ASSERT_EQ(page.words, (std::vector<std::string>{"The", "red", "kite,", "flies", "very", "high",
                                                    "over", "the", "hill"}));
    const auto overlay = epub::ReadOverlay(Smil(Par("p.xhtml#w1", "a.mp3", "0.5s", "0.8s") +
                                                Par("p.xhtml#w2", "a.mp3", "0.8s", "1.1s") +
                                                Par("p.xhtml#w3", "a.mp3", "1.2s", "1.6s") +
                                                // "flies very high": 5 + 4 + 4 letters over 1.3 s.
                                                Par("p.xhtml#s2", "a.mp3", "1.7s", "3.0s") +
                                                Par("p.xhtml#s3", "b.mp3", "3.0s", "4.0s") +
                                                Par("p.xhtml#s3", "a.mp3", "2.5s", "4s") +
                                                Par("p.xhtml#gone", "a.mp3", "3.0s", "4.0s") +
                                                Par("p.xhtml#s3", "a.mp3", "3.0s", "9.0s") +
                                                Par("other.xhtml#s3", "a.mp3", "3s", "4s")),
                                           "o.smil");
    ASSERT_TRUE(overlay.ok()) << overlay.reason();
    // The one clip that names b.mp3 does not change the page's audio.
    EXPECT_EQ(epub::PageAudio(page.ids, page.words.size(), overlay.value(), "p.xhtml"), "a.mp3");
    // The 5.0 is the audio's length in seconds, which the clip ending at 9.0 s runs past.
    const epub::PageClips clips =
        epub::TimePageWords(page.words, page.ids, overlay.value(), "p.xhtml", "a.mp3", 5.0);
    ASSERT_EQ(clips.words.size(), page.words.size());
    constexpr size_t kNone = epub::kNoClip;
    // One entry for each word of the page. The three words of s2 share clip 3, and the words of s3
    // have none because every clip naming them on this page is dropped.
    EXPECT_EQ(clips.clip, (std::vector<size_t>{0, 1, 2, 3, 3, 3, kNone, kNone, kNone}));
    EXPECT_DOUBLE_EQ(clips.words[0].start, 0.5);
    // The word keeps its own clip's start and is not drawn back to 1.1, where the clip before it
    // ends.
    EXPECT_DOUBLE_EQ(clips.words[2].start, 1.2);
    EXPECT_DOUBLE_EQ(clips.words[2].end, 1.6);
    EXPECT_EQ(clips.words[3].word, "flies");
    EXPECT_DOUBLE_EQ(clips.words[3].start, 1.7);
    // A clip's time is shared by letters: "flies" has 5 of 13, so 1.3 * 5 / 13 = 0.5 s and it ends
    // at 2.2. The other two take 0.4 s each, which brings "high" to the clip's end at 3.0.
    EXPECT_DOUBLE_EQ(clips.words[3].end, 1.7 + 1.3 * 5 / 13);
    EXPECT_DOUBLE_EQ(clips.words[5].end, 3.0);
    // Reasons count clips from 1, unlike the indices above. Clip 6 starts at 2.5, before clip 4
    // ends at 3.0, while clip 2 may start at 0.8 just as clip 1 ends. Clips 7 and 9, for an
    // unknown id and for another page, are passed over without a reason.
    EXPECT_EQ(clips.dropped,
              (std::vector<std::string>{"clip 5: it names a second audio file for the page",
                                        "clip 6: it starts before the clip before it ends",
                                        "clip 8: it ends after the audio"}));
}

} // namespace
