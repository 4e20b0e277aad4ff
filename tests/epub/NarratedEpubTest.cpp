// EPUB 3 Media Overlays imported as the pages' narration: a sentence-level overlay of
// espeak-ng's voice, whose word times are known, timed word by word; a word-level one over
// pages that a long text goes on to; overlays that can't be used leaving their page silent;
// an import done again taking its own narration away first.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <regex>
#include <set>

#include "book/BookFixture.h"
#include "epub/EpubFixture.h"
#include "epub/Imported.h"
#include "narration/Narration.h"
#include <sndfile.h>

#include "support/EspeakVoice.h"
#include "support/RunTool.h"

namespace {

namespace fs = std::filesystem;
using namespace epubfixture;

// The path as the overlays and the manifest give it; in the archive it lies under OEBPS/, so the
// tests add that prefix to the entry's name. WordLevel's WAV bytes are stored under this .mp3 name
// too, so the tests that use them pass only if the import goes by a sound's bytes and not by its
// extension.
constexpr const char* kAudio = "audio/book.mp3";

struct Clip {
    std::string text; // "p1.xhtml#s1"
    double begin = 0;
    double end = 0;
    std::string audio = kAudio;
    std::string times; // the clip's attributes when not the times above
};

// Gives h:mm:ss.mmm. Rounding to whole milliseconds comes before the split, so that a carry
// reaches every field: 59.9996 becomes 60000 ms and prints as 0:01:00.000, not with 60 in the
// seconds. 3725.5 gives 1:02:05.500.
std::string Clock(double seconds) {
    char text[32];
    const auto millis = static_cast<long>(std::lround(seconds * 1000));
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld.%03ld", millis / 3600000, millis / 60000 % 60,
                  millis / 1000 % 60, millis % 1000);
    return text;
}

// One par for each clip, in the order given. Nothing is escaped, so the strings must hold no
// characters that XML reserves. No clips give a valid document with an empty body, which the last
// test uses for a page that loses its narration.
std::string Smil(const std::vector<Clip>& clips) {
    std::string pars;
    for (const Clip& clip : clips)
        pars += "<par><text src=\"" + clip.text + "\"/><audio src=\"" + clip.audio + "\" " +
                (clip.times.empty()
                     ? "clipBegin=\"" + Clock(clip.begin) + "\" clipEnd=\"" + Clock(clip.end) + "\""
                     : clip.times) +
                "/></par>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<smil xmlns=\"http://www.w3.org/ns/SMIL\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
           "version=\"3.0\"><body>" +
           pars + "</body></smil>\n";
}

// Adds up the clips' own lengths, so the pauses between them don't count. It goes by `begin` and
// `end` even when `times` replaces them in the overlay: the NaN case adds 0 here.
double Duration(const std::vector<Clip>& clips) {
    double seconds = 0;
    for (const Clip& clip : clips)
        seconds += clip.end - clip.begin;
    return seconds;
}

// A talking book: each body a page with its overlay; `audio` the entries of its sound files.
Entries TalkingBook(const std::vector<std::string>& bodies,
                    const std::vector<std::vector<Clip>>& overlays, const Entries& audio) {
    // The mimetype entry goes first because the EPUB container format wants it first in the
    // archive.
    Entries entries{Mimetype(), Container()};
    std::string manifest = Item("nav", "nav.xhtml", "application/xhtml+xml", "nav");
    std::string spine, durations;
    double total = 0;
    // `bodies` and `overlays` are matched by index, so there must be an overlay for each body, an
    // empty one if need be. Page i is called page1.xhtml, page2.xhtml and so on, and the clips'
    // text references have to use those names.
    for (size_t i = 0; i < bodies.size(); ++i) {
        const std::string id = "page" + std::to_string(i + 1);
        manifest += "<item id=\"" + id + "\" href=\"" + id +
                    ".xhtml\" media-type=\"application/xhtml+xml\" media-overlay=\"o" + id +
                    "\"/>" + Item("o" + id, id + ".smil", "application/smil+xml");
        spine += ItemRef(id);
        entries.push_back({"OEBPS/" + id + ".xhtml", Xhtml(bodies[i])});
        entries.push_back({"OEBPS/" + id + ".smil", Smil(overlays[i])});
        // EPUB asks for a duration for each overlay, tied to its manifest item by `refines`, and
        // one for the whole book without it; `total` gathers the second on the way.
        durations += "<meta property=\"media:duration\" refines=\"#o" + id + "\">" +
                     Clock(Duration(overlays[i])) + "</meta>";
        total += Duration(overlays[i]);
    }
    // The ids audio-0, audio-1 come from the entry's place in the vector, which the reference's
    // address gives. The hrefs are relative to the package file in OEBPS, so that prefix is cut
    // off; a sound's name must therefore start with it. The media type is audio/mpeg whatever the
    // sound's real format.
    for (const Entry& sound : audio)
        manifest += Item("audio-" + std::to_string(&sound - audio.data()),
                         sound.name.substr(std::string("OEBPS/").size()), "audio/mpeg");
    entries.push_back({"OEBPS/nav.xhtml", Nav()});
    const std::string metadata =
        "<dc:identifier id=\"uid\">urn:uuid:5a1b3c4d-0e6f-4a8b-9c7d-2e3f4a5b6c7d</dc:identifier>"
        "<dc:title>Talking</dc:title><dc:language>en</dc:language>"
        "<meta property=\"dcterms:modified\">2026-12-20T10:00:00Z</meta>" +
        durations + "<meta property=\"media:duration\">" + Clock(total) + "</meta>";
    entries.push_back({"OEBPS/content.opf", Package("3.0", metadata, manifest, spine)});
    entries.insert(entries.end(), audio.begin(), audio.end());
    return entries;
}

// Encodes mono samples by way of a temporary file in `folder`, which is removed again, so the
// result is the bytes of a complete sound file. libsndfile takes the format from `info`, so the
// .tmp extension does no harm.
std::string SoundBytes(const fs::path& folder, const std::vector<short>& samples, int rate,
                       int format) {
    const fs::path file = folder / "sound.tmp";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    // EXPECT and not ASSERT, since gtest's fatal checks can only be used in functions that return
    // void. The test goes on after a failure here, hence the `if` below.
    EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
    if (out) {
        sf_write_short(out, samples.data(), static_cast<sf_count_t>(samples.size()));
        // Closing completes the header and writes out what the encoder still holds, so it has to
        // come before the file is read back.
        sf_close(out);
    }
    std::string bytes = ReadFile(file);
    fs::remove(file);
    return bytes;
}

constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// A word as the tool lists it, with its times in seconds from the start of the page's own audio,
// not of the book's sound file.
struct Word {
    std::string word;
    double start, end;
};

// Each narrated page of the book and its words, from `tovaleen-tool narration --json`.
std::map<int, std::vector<Word>> NarratedPages(const fs::path& folder, const std::string& book) {
    const ToolResult listed = RunToolIn(folder, "narration --json " + Quoted(book));
    EXPECT_EQ(listed.status, 0) << listed.errors;
    // Takes in one page's object up to the first closing bracket, which is the end of its word
    // list. It relies on there being no such bracket in an audio name or a word.
    static const std::regex page(R"re(\{"page": ([0-9]+), "audio": [^\]]*\]\})re");
    static const std::regex word(
        R"re(\{"word": "([^"]*)", "start": ([0-9.]+), "end": ([0-9.]+)\})re");
    std::map<int, std::vector<Word>> pages;
    for (auto it = std::sregex_iterator(listed.output.begin(), listed.output.end(), page);
         it != std::sregex_iterator(); ++it) {
        // A copy with a name of its own, because the inner iterator keeps pointing into the string
        // it searches; a temporary would be gone before the loop's first step.
        const std::string text = (*it)[0];
        // The page gets its entry even if no word matches below, so a narrated page with an empty
        // list still shows up in the tests' page counts.
        std::vector<Word>& words = pages[std::stoi((*it)[1])];
        for (auto w = std::sregex_iterator(text.begin(), text.end(), word);
             w != std::sregex_iterator(); ++w)
            words.push_back({(*w)[1], std::stod((*w)[2]), std::stod((*w)[3])});
    }
    // The tool's "silent" list has to be empty in every test that calls this, even the one whose
    // second page has an unusable overlay, so it can't be read as a list of the pages without
    // narration.
    EXPECT_NE(listed.output.find("\"silent\": []"), std::string::npos) << listed.output;
    return pages;
}

// Pages, each a list of sentences. Words are counted by their spaces and the text goes into the
// XHTML as it is, so keep single spaces between words, plain ASCII, and no characters that XML
// reserves.
const std::vector<std::vector<std::string>> kSentences{
    {"The red kite flies high over the green hill.", "It dips and turns in the wind."},
    {"A little fox ran home to see his mother.", "She was waiting by the old oak tree."},
    {"We went to the sea and played in the warm sand all day."},
};

// Builds one track from all sentences and notes where espeak-ng says each word starts. The overlay
// gives the import only the sentences' times, so the word times it lists have to be worked out
// from the sound, and `truth` is what they are measured against.
TEST(NarratedEpub, WordsInsideSentenceClipsAreFoundInTheVoice) {
    BookFiles files;
    std::vector<short> track;
    int rate = 0;
    std::vector<std::string> bodies;
    std::vector<std::vector<Clip>> overlays;
    std::vector<std::vector<double>> truth; // each page's word starts on the track; -1 unknown
    for (size_t page = 0; page < kSentences.size(); ++page) {
        std::string body = "<p>";
        overlays.emplace_back();
        truth.emplace_back();
        for (size_t s = 0; s < kSentences[page].size(); ++s) {
            const std::string& sentence = kSentences[page][s];
            const std::string id = "s" + std::to_string(s + 1);
            body += "<span id=\"" + id + "\">" + sentence + "</span> ";
            const EspeakSpeech spoken = Speak(sentence, EspeakVoiceSettings{});
            ASSERT_GT(spoken.rate, 0);
            rate = spoken.rate;
            // A pause before the voice and after it, as a person's reading has.
            track.insert(track.end(), static_cast<size_t>(rate * 2 / 5), 0);
            // Where the voice starts on the whole track, taken after the pause is added: 0.4 s for
            // the first sentence, whose clip then begins at 0.25 s. At the other end the clip
            // stops 0.3 s after the last sample of the voice, 0.2 s before the silence ends.
            const double offset = static_cast<double>(track.size()) / rate;
            track.insert(track.end(), spoken.samples.begin(), spoken.samples.end());
            track.insert(track.end(), static_cast<size_t>(rate / 2), 0);
            // The clip from within the silence before the voice to within the one after it.
            overlays.back().push_back({"page" + std::to_string(page + 1) + ".xhtml#" + id,
                                       offset - 0.15,
                                       static_cast<double>(track.size()) / rate - 0.2, kAudio, ""});
            const size_t words =
                static_cast<size_t>(std::count(sentence.begin(), sentence.end(), ' ') + 1);
            std::vector<double> starts(words, -1);
            // espeak-ng may say two short words as one: only the first has a time.
            for (const EspeakSpeech::Word& event : spoken.words) {
                // The position counts characters from 1, so the spaces before it give the word's
                // index. In "The red kite" the event for "kite" has position 9; the 8 characters
                // before it hold 2 spaces, which makes it word 2, counted from 0.
                const auto word = static_cast<size_t>(
                    std::count(sentence.begin(), sentence.begin() + (event.position - 1), ' '));
                if (word < words)
                    starts[word] = offset + static_cast<double>(event.sample) / rate;
            }
            // The sentences of a page are joined into one list in reading order, as the tool lists
            // a page's words, so that the two can be compared index by index.
            truth.back().insert(truth.back().end(), starts.begin(), starts.end());
        }
        bodies.push_back(body + "</p>");
    }
    const fs::path epub = files.Folder() / "talking.epub";
    WriteZip(epub, TalkingBook(bodies, overlays,
                               {{std::string("OEBPS/") + kAudio,
                                 SoundBytes(files.Folder(), track, rate, kMp3)}}));

    // The fixture is a good EPUB 3.
    const ToolRun jar = RunShell("readlink -f \"$(command -v epubcheck)\"");
    // Validation needs both epubcheck and Java and is passed over where either is absent. The
    // command's resolved path is given to java as the jar itself, without the newline that ends
    // the shell's output.
    if (jar.status == 0 && !jar.output.empty() && RunShell("command -v java").status == 0) {
        const ToolRun checked =
            RunShell("java -jar " + Quoted(jar.output.substr(0, jar.output.size() - 1)) + " -q " +
                     Quoted(epub.string()) + " 2>&1");
        EXPECT_EQ(checked.status, 0) << checked.output;
    }

    const ToolResult imported = RunToolIn(files.Folder(), "import talking.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    EXPECT_EQ(imported.errors, "");
    EXPECT_NE(imported.output.find("3 narrated in talking.narration"), std::string::npos)
        << imported.output;
    const std::map<int, std::vector<Word>> pages =
        NarratedPages(files.Folder() / "talking", "talking.ubk");
    ASSERT_EQ(pages.size(), kSentences.size());
    int words = 0, within = 0;
    for (const auto& [page, timed] : pages) {
        const std::vector<double>& starts = truth[static_cast<size_t>(page - 1)];
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(timed.size(), starts.size());
        // The page's audio is cut from where the page before it ends.
        const double from = page == 1 ? 0 : overlays[static_cast<size_t>(page - 2)].back().end;
        // The page's times are moved back onto the track by adding `from`. A word without a known
        // start is still checked for order, but doesn't count towards the share.
        for (size_t i = 0; i < timed.size(); ++i) {
            EXPECT_LE(timed[i].start, timed[i].end);
            if (starts[i] < 0)
                continue;
            ++words;
            within += std::fabs(from + timed[i].start - starts[i]) <= 0.150;
        }
    }
    std::cout << "word starts within 150 ms of espeak-ng's: " << within << " of " << words << "\n";
    // The starts are estimates, so a share of them is asked for and not each one. If no word had a
    // known start, the quotient would be NaN and the check would fail too.
    EXPECT_GE(static_cast<double>(within) / words, 0.8);

    const ToolResult checked = RunToolIn(files.Folder() / "talking", "check talking.ubk");
    EXPECT_EQ(checked.output, "talking.ubk: loaded\n") << checked.errors;
}

// A word-level overlay over silence: each word's clip is known to the millisecond.
struct WordLevelBook {
    std::vector<std::string> words; // of the text, punctuation outside the spans
    std::string body;
    std::vector<Clip> clips;
    std::string audio; // a WAV of silence as long as the clips
};

// From the start of one word's clip to the start of the next. The clips last 0.25 s, which leaves
// 0.05 s between them that belongs to no word.
constexpr double kWordSeconds = 0.3;

// Makes `count` words with ids w1, w2 and so on; `document` must be the name TalkingBook will give
// the page, or the clips point at nothing. The vocabulary repeats every ten words, so a word's
// place shows in its times and not in its text alone.
WordLevelBook WordLevel(const fs::path& folder, size_t count, const std::string& document) {
    static const char* const kVocabulary[] = {"kite", "fox",  "sea",  "moon", "hill",
                                              "tree", "sand", "wind", "star", "boat"};
    WordLevelBook book;
    book.body = "<p>";
    for (size_t i = 0; i < count; ++i) {
        const std::string id = "w" + std::to_string(i + 1);
        // Every tenth word ends a sentence. The full stop stands outside the span but belongs to
        // the expected word: the span holds "boat" while `words` holds "boat.", which is what the
        // tool has to list.
        const bool ends = i % 10 == 9;
        book.words.push_back(std::string(kVocabulary[i % 10]) + (ends ? "." : ""));
        book.body +=
            "<span id=\"" + id + "\">" + kVocabulary[i % 10] + "</span>" + (ends ? ". " : " ");
        // Word i runs from 0.3 * i to 0.25 s later: the third, w3, from 0.60 to 0.85.
        book.clips.push_back({document + "#" + id, kWordSeconds * static_cast<double>(i),
                              kWordSeconds * static_cast<double>(i) + 0.25, kAudio, ""});
    }
    book.body += "</p>";
    constexpr int kRate = 8000;
    // 2400 samples for each word and one word's worth more. 600 words make 180.3 s, while the last
    // clip ends at 179.95 s, so no clip runs past the sound, which the import would refuse.
    book.audio = SoundBytes(
        folder, std::vector<short>(static_cast<size_t>(kWordSeconds * kRate) * (count + 1), 0),
        kRate, kWav);
    return book;
}

TEST(NarratedEpub, WordClipsTimeEveryPageALongTextGoesOnTo) {
    BookFiles files;
    const WordLevelBook book = WordLevel(files.Folder(), 600, "page1.xhtml");
    WriteZip(
        files.Folder() / "long.epub",
        TalkingBook({book.body}, {book.clips}, {{std::string("OEBPS/") + kAudio, book.audio}}));
    const ToolResult imported = RunToolIn(files.Folder(), "import long.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    EXPECT_EQ(imported.errors, "");

    const std::map<int, std::vector<Word>> pages =
        NarratedPages(files.Folder() / "long", "long.ubk");
    // The 600 words are a single document, so more than one page means the text was divided.
    // Without that, nothing below would test how the clips are shared out among pages.
    ASSERT_GT(pages.size(), 1u);
    size_t next = 0; // the text's word the page starts at
    int expected = 1;
    for (const auto& [page, timed] : pages) {
        ASSERT_EQ(page, expected++);
        ASSERT_FALSE(timed.empty());
        // Each page's audio starts where the page before it ends, the first at the file's start.
        const double from = next == 0 ? 0 : book.clips[next - 1].end;
        for (size_t i = 0; i < timed.size(); ++i, ++next) {
            ASSERT_LT(next, book.words.size());
            EXPECT_EQ(timed[i].word, book.words[next]);
            // 1.5 ms leaves room for a millisecond of rounding on the way through the import and
            // the listing.
            EXPECT_NEAR(timed[i].start, book.clips[next].begin - from, 0.0015) << page << " " << i;
            EXPECT_NEAR(timed[i].end, book.clips[next].end - from, 0.0015) << page << " " << i;
        }
    }
    // `next` runs on across the pages, so this shows that no word was dropped at the end of the
    // text; one lost or repeated at a page's edge would already have failed the comparison of
    // words.
    EXPECT_EQ(next, book.words.size());
}

// The audio of a talking book in any form libsndfile reads is cut to the page's span.
TEST(NarratedEpub, EveryAudioFormatIsCutToThePage) {
    const struct {
        const char* name;
        int format;
    } formats[] = {{"a.mp3", kMp3},
                   {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                   {"a.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
                   {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                   {"a.wav", kWav}};
    for (const auto& format : formats) {
        BookFiles files;
        // A tone, so that every codec keeps something of it.
        constexpr int kRate = 8000;
        // Three seconds, longer than the clips, which end at 2.0 s, so that the listing below can
        // tell a sound kept whole from one cut to its clips.
        std::vector<short> tone(kRate * 3);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<short>(8000 * std::sin(static_cast<double>(i) * 0.3));
        // Two clips that meet at 1.2 s and start half a second into the file; cutting off that
        // lead would shift all the times checked below.
        const std::vector<Clip> clips{
            {"page1.xhtml#s1", 0.5, 1.2, std::string("audio/") + format.name, ""},
            {"page1.xhtml#s2", 1.2, 2.0, std::string("audio/") + format.name, ""}};
        WriteZip(files.Folder() / "book.epub",
                 TalkingBook({"<p><span id=\"s1\">kite</span> <span id=\"s2\">high</span></p>"},
                             {clips},
                             {{std::string("OEBPS/audio/") + format.name,
                               SoundBytes(files.Folder(), tone, kRate, format.format)}}));
        const ToolResult imported = RunToolIn(files.Folder(), "import book.epub");
        ASSERT_EQ(imported.status, 0) << format.name << ": " << imported.errors;
        EXPECT_EQ(imported.errors, "") << format.name;
        const std::map<int, std::vector<Word>> pages =
            NarratedPages(files.Folder() / "book", "book.ubk");
        ASSERT_EQ(pages.count(1), 1u) << format.name;
        ASSERT_EQ(pages.at(1).size(), 2u) << format.name;
        // A file of the page's own is kept whole, its times as they were.
        EXPECT_NEAR(pages.at(1)[0].start, 0.5, 0.0015) << format.name;
        EXPECT_NEAR(pages.at(1)[1].start, 1.2, 0.0015) << format.name;
        EXPECT_NEAR(pages.at(1)[1].end, 2.0, 0.0015) << format.name;
        // Whatever format went in, the page's stored audio is FLAC, and its 3.00 s are the whole
        // tone and not the 1.5 s that the clips cover.
        const ToolResult listed = RunToolIn(files.Folder() / "book", "narration book.ubk");
        EXPECT_NE(listed.output.find("page-1-1.flac, 3.00 s, 2 words"), std::string::npos)
            << format.name << ": " << listed.output;
    }
}

// A second page whose overlay can't be used stays silent, with the reason among the import's
// warnings; the first page keeps its narration, and the book is imported whole.
TEST(NarratedEpub, AnOverlayThatCantBeUsedLeavesItsPageSilent) {
    // `<=` makes 100,001 pars, one more than the import takes.
    std::string manyPars;
    for (int i = 0; i <= 100000; ++i)
        manyPars += "<par><text src=\"page2.xhtml#s1\"/><audio src=\"a.mp3\"/></par>";
    // Each case spoils one thing about page 2 and names a part of the warning it must lead to.
    // `clip` goes through TalkingBook like a usable one; `overlay`, when not empty, replaces the
    // finished document.
    const struct Case {
        const char* name;
        Clip clip;           // page 2's only clip
        Entries audio;       // more audio entries
        std::string overlay; // page 2's overlay when not made from `clip`
        const char* warning; // among the import's warnings
    } cases[] = {
        {"backwards",
         {"page2.xhtml#s1", 2, 1, kAudio, ""},
         {},
         "",
         "its clip ends before it begins"},
        {"beyond the audio",
         {"page2.xhtml#s1", 0, 99, kAudio, ""},
         {},
         "",
         "it ends after the audio"},
        {"NaN",
         {"page2.xhtml#s1", 0, 0, kAudio, "clipBegin=\"NaN\" clipEnd=\"1s\""},
         {},
         "",
         "its clipBegin is no clock value"},
        {"a missing audio",
         {"page2.xhtml#s1", 0, 1, "audio/gone.mp3", ""},
         {},
         "",
         "the audio OEBPS/audio/gone.mp3 can't be used: the EPUB does not hold it"},
        {"outside the archive",
         {"page2.xhtml#s1", 0, 1, "../../../etc/a.mp3", ""},
         {},
         "",
         "its source lies outside the EPUB"},
        {"ids of no words",
         {"page2.xhtml#nothing", 0, 1, kAudio, ""},
         {},
         "",
         "OEBPS/page2.smil: its text ids match no words of its documents"},
        {"AAC",
         {"page2.xhtml#s1", 0, 1, "audio/two.m4a", ""},
         {{"OEBPS/audio/two.m4a", std::string("\0\0\0\x20"
                                              "ftypM4A \0\0\0\0M4A mp42isom",
                                              28)}},
         "",
         "AAC narration is not supported"},
        {"no sound",
         {"page2.xhtml#s1", 0, 1, "audio/two.mp3", ""},
         {{"OEBPS/audio/two.mp3", "not a sound at all"}},
         "",
         "no sound libsndfile reads"},
        {"100,001 pars",
         {},
         {},
         "<smil xmlns=\"http://www.w3.org/ns/SMIL\"><body>" + manyPars + "</body></smil>",
         "more than 100000 clips"},
    };
    for (const Case& c : cases) {
        BookFiles files;
        // The first page is the same usable one in each case, so its narration shows that a fault
        // on page 2 stays there. Its sound lasts 1.8 s, which is what makes a clip ending at 99 s
        // too long.
        const WordLevelBook first = WordLevel(files.Folder(), 5, "page1.xhtml");
        Entries audio{{std::string("OEBPS/") + kAudio, first.audio}};
        audio.insert(audio.end(), c.audio.begin(), c.audio.end());
        Entries entries = TalkingBook({first.body, "<p><span id=\"s1\">The red kite</span></p>"},
                                      {first.clips, {c.clip}}, audio);
        // Only the bytes of the overlay are exchanged. Its manifest entry stays, so the import
        // still finds an overlay for page 2 and has to judge what is in it.
        if (!c.overlay.empty())
            for (Entry& entry : entries)
                if (entry.name == "OEBPS/page2.smil")
                    entry.bytes = c.overlay;
        WriteZip(files.Folder() / "book.epub", entries);
        const ToolResult imported = RunToolIn(files.Folder(), "import book.epub");
        // An unusable overlay is a warning and not a failure: the tool must still end with status
        // 0 and give the reason on its error output.
        ASSERT_EQ(imported.status, 0) << c.name << ": " << imported.errors;
        EXPECT_NE(imported.errors.find(c.warning), std::string::npos)
            << c.name << ": " << imported.errors;
        const std::map<int, std::vector<Word>> pages =
            NarratedPages(files.Folder() / "book", "book.ubk");
        EXPECT_EQ(pages.size(), 1u) << c.name;
        EXPECT_EQ(pages.count(1), 1u) << c.name;
        const ToolResult checked = RunToolIn(files.Folder() / "book", "check book.ubk");
        EXPECT_EQ(checked.output, "book.ubk: loaded\n") << c.name << ": " << checked.errors;
    }
}

// Bare names of what lies directly in the folder. A set, because the order of a directory listing
// is unspecified; comparing it whole also catches files left over.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The book the reader imports from the EPUB, its pictures all in place.
platform::Result<fs::path> ImportedForReader(const fs::path& epub) {
    // The import returns before the pictures are unpacked, if there are any, and leaves an object
    // to do that. The path is handed on only after Wait, so that the tests never look at a book
    // still being written.
    platform::Result<epub::ImportedFirst> first = epub::ImportBookFirst(epub, {}, 8u << 20);
    if (!first.ok())
        return platform::Failure{first.reason()};
    if (first.value().pictures) {
        first.value().pictures->Start([](const epub::ImportUnderWay::Unpacked&) {});
        first.value().pictures->Wait();
    }
    return first.value().book;
}

// The reader imports an EPUB again when it changes, and import --force writes it again: the
// narration the import wrote goes first, and a page narrated since by a person keeps that.
TEST(NarratedEpub, AnImportDoneAgainTakesItsOwnNarrationAwayFirst) {
    BookFiles files;
    const WordLevelBook one = WordLevel(files.Folder(), 5, "page1.xhtml");
    const WordLevelBook two = WordLevel(files.Folder(), 5, "page2.xhtml");
    const fs::path epub = files.Folder() / "talking.epub";
    // Both pages' overlays name this one sound. `two` has the same clip times as `one`, so the
    // sound made for `one` is long enough for it.
    const Entries audio{{std::string("OEBPS/") + kAudio, one.audio}};
    WriteZip(epub, TalkingBook({one.body, two.body}, {one.clips, two.clips}, audio));
    const platform::Result<fs::path> book = ImportedForReader(epub);
    ASSERT_TRUE(book.ok()) << book.reason();
    const fs::path folder = narration::FolderOf(book.value());
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"page-1.txt", "page-1-1.flac", "page-2.txt",
                                                      "page-2-1.flac"}));
    // The import keeps a list of the files it wrote, one to a line. The newlines on both sides
    // make this match a whole line and not part of a longer path.
    EXPECT_NE(ReadFile(book.value().parent_path() / ".tovaleen-import")
                  .find("\ntalking.narration/page-1-1.flac\n"),
              std::string::npos);

    // A person narrates page 2 again.
    std::vector<std::string> words;
    for (const std::string& word : two.words)
        words.push_back(word);
    const narration::LoadedPage stored = narration::LoadPage(book.value(), 2, words);
    ASSERT_EQ(stored.state, narration::PageState::Narrated) << stored.reason;
    // The copy gives SavePage a source outside the narration folder. Sound and times are the very
    // ones the import wrote, so nothing but the save itself sets this page apart from the import's
    // own.
    fs::copy_file(stored.audio.audio, files.Folder() / "mine.flac");
    ASSERT_TRUE(narration::SavePage(book.value(), 2, files.Folder() / "mine.flac",
                                    stored.audio.seconds, stored.audio.words)
                    .ok());

    // The EPUB changes: its first page is narrated no more.
    WriteZip(epub, TalkingBook({one.body, two.body}, {{}, two.clips}, audio));
    const platform::Result<fs::path> again = ImportedForReader(epub);
    ASSERT_TRUE(again.ok()) << again.reason();
    // The second import has to write to the same place, or `folder` would still show the first
    // one's files and the next check would mean nothing.
    ASSERT_EQ(again.value(), book.value());
    // Page 1's files are gone with the import that wrote them. Page 2 has the number 2 in its
    // audio's name from the save, so this is the person's file and not one imported afresh.
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"page-2.txt", "page-2-2.flac"}));
    EXPECT_EQ(narration::LoadPage(book.value(), 2, words).state, narration::PageState::Narrated);

    // tovaleen-tool import --force does the same, as often as it is run.
    WriteZip(epub, TalkingBook({one.body, two.body}, {one.clips, two.clips}, audio));
    // The first run finds page 1 without narration, the second finds what the first wrote. That
    // the name is page-1-1.flac both times shows the old one was taken away before, and that the
    // tool's own narration isn't mistaken for a person's.
    for (int run = 0; run < 2; ++run) {
        const ToolResult imported = RunToolIn(files.Folder(), "import --force talking.epub");
        ASSERT_EQ(imported.status, 0) << imported.errors;
        EXPECT_NE(imported.errors.find("page 2 keeps the narration beside the book"),
                  std::string::npos)
            << imported.errors;
        EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"page-1.txt", "page-1-1.flac",
                                                          "page-2.txt", "page-2-2.flac"}));
    }
}

} // namespace
