// tovaleen-tool narrate and narration: a person's recording of a page timed word by word,
// stored beside the book and listed; recordings of other words refused. The voices are
// espeak-ng's, whose word events give the true times, and a real reader's from
// pocketsphinx-testdata.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <vector>

#include <espeak-ng/speak_lib.h>
#include <sndfile.h>

#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

// The real reader's recording of page 7's caption. The path is absolute, so it holds although the
// tool is run in the test's own folder. The file has to be installed for the tests that read it.
const std::string kSentence =
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav";
constexpr double kLeadSeconds = 0.4; // silence before the voice, as a person's recording has

// One synthesized recording with its true word times. Collect fills starts and positions together,
// so entry i of both belongs to the same word event.
struct Spoken {
    std::vector<short> samples;
    int rate = 0;
    std::vector<double> starts; // each word's start, from espeak-ng's word events
    std::vector<int> positions; // where each of those words starts in the text, from 1
};

// espeak-ng calls this with one stretch of sound after another, so it appends and never replaces.
// The Spoken comes from the last argument of espeak_Synth, and returning 0 lets the synthesis go
// on.
int Collect(short* wav, int count, espeak_EVENT* events) {
    auto* spoken = static_cast<Spoken*>(events->user_data);
    // The closing call has no sound (wav is null) but still has an event list, so only the copying
    // is skipped.
    if (wav && count > 0)
        spoken->samples.insert(spoken->samples.end(), wav, wav + count);
    for (espeak_EVENT* event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event)
        // A word event may close the text, at no word of it (position 0).
        if (event->type == espeakEVENT_WORD && event->text_position >= 1) {
            // The audio position is in milliseconds from the start of the voice, not of the
            // recording, so the leading silence is added: an event at 250 ms is a word starting at
            // 0.65 s.
            spoken->starts.push_back(kLeadSeconds + event->audio_position / 1000.0);
            spoken->positions.push_back(event->text_position);
        }
    return 0;
}

Spoken Speak(const std::string& text, const char* voice, int wordsPerMinute) {
    // The library is started once for the process, at the first call, and that call's result is
    // the sample rate for every later recording.
    static const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    Spoken spoken;
    spoken.rate = rate;
    // The silence has to be there before the synthesis, as Collect appends behind it. At 22050
    // samples a second it is 8820 zeros.
    spoken.samples.assign(static_cast<size_t>(kLeadSeconds * rate), 0);
    espeak_SetSynthCallback(Collect);
    espeak_SetVoiceByName(voice);
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    // The size counts the terminating zero. Start and end position 0 mean the whole text, and
    // &spoken is what Collect finds in user_data.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 &spoken);
    // Both vectors must be complete before the closing silence goes on and the result is returned.
    espeak_Synchronize();
    // Half a second of silence follows the last word. It moves no word's start.
    spoken.samples.resize(spoken.samples.size() + rate / 2, 0);
    return spoken;
}

// The samples stay 16-bit here, and libsndfile encodes them as the format asks. A failed ASSERT
// leaves only this function, not the calling test, which then goes on without the file.
void WriteSound(const fs::path& file, const Spoken& spoken, int format) {
    SF_INFO info{};
    info.samplerate = spoken.rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << file << ": " << sf_strerror(nullptr);
    // The count is of single samples, which equals the number of frames only because there is one
    // channel.
    sf_write_short(out, spoken.samples.data(), static_cast<sf_count_t>(spoken.samples.size()));
    // Closing completes the file, so it must come before the tool is run on it.
    sf_close(out);
}

struct Word {
    std::string word;
    double start, end;
    bool found;
};

// Picks the timed words out of the tool's JSON by pattern, wherever they are nested, so one
// function serves both narrate and the narration listing. The words must hold no quotation mark.
// An entry without "found" leaves group 5 empty, which differs from "false", so it counts as
// found.
std::vector<Word> JsonWords(const std::string& json) {
    static const std::regex word(
        R"re(\{"word": "([^"]*)", "start": ([0-9.]+), "end": ([0-9.]+)(, "found": (true|false))?\})re");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[1], std::stod((*it)[2]), std::stod((*it)[3]), (*it)[5] != "false"});
    return words;
}

// The bytes are taken as they are, so that recordings can be compared exactly. A file that can't
// be opened reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Caption i is page i + 1 of the test book. The words are parted by single blanks and are plain
// ASCII: the tests count blanks to number words, and use espeak-ng's character positions as byte
// offsets. The table of recordings in the first test needs an entry for each caption.
const std::vector<std::string> kCaptions{
    "The red kite flies high over the green hill",
    "A little fox ran home to see his mother",
    "We went to the sea and played in the warm sand all day",
    "My dog likes to jump in the big puddles after the rain",
    "Grandma reads a story to us every night before bed",
    "The moon is bright and the stars are out tonight",
};

// Gives each test a fresh folder with an eight-page book: pages 1 to 6 from kCaptions, page 7 for
// the real reader, and page 8 with nothing to read. Tests name files relative to this folder,
// since the tool runs in it.
class NarrateToolTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps apart the folders of test programs running at once. Tests within
        // one process share the name, so each has to start by emptying it.
        m_folder = fs::temp_directory_path() / ("tovaleen-narrate-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        // Creates m_folder on the way. XDG_CONFIG_HOME is pointed here, so the settings of whoever
        // runs the tests stay out of it.
        fs::create_directories(m_folder / "config");
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        std::ofstream book(m_folder / "book.ubk");
        // The page count must agree with the pages written below: six captions and two more make
        // 8, the number a refusal quotes later.
        book << "#TITLE Read to me\n#AUTHOR a\n#REVDATE 18/12/2026\n#PAGES " << kCaptions.size() + 2
             << "\n";
        for (size_t i = 0; i < kCaptions.size(); ++i) {
            std::string caption = kCaptions[i];
            // In the book file a colon parts the words, so "The red kite" is written The:red:kite.
            std::replace(caption.begin(), caption.end(), ' ', ':');
            book << "#PAGE " << i + 1 << "\n#IMAGE\n#CAPTION " << caption << "\n";
        }
        // Page 7 holds the seven words that kSentence reads. Page 8 has three empty words and a
        // lone dash, so it has a caption and yet nothing to narrate.
        book << "#PAGE 7\n#IMAGE\n#CAPTION He:was:not:an:ill-disposed:young:man.\n"
             << "#PAGE 8\n#IMAGE\n#CAPTION ::\xe2\x80\x94:\n";
        // The text may still be in the stream's buffer, and the tool reads the file from disk.
        book.close();
        // Starts like a WAV file but holds no sound, so the refusal has to come from reading it
        // and not from its name.
        std::ofstream(m_folder / "noise.wav") << "RIFF but not a sound\n";
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_folder);
    }

    fs::path m_folder;
};

// Narrates pages 1 to 6, each in its own mix of container, voice and speed, and compares the
// tool's word starts with espeak-ng's events. The times are judged as a share over all the pages,
// so a single word off its mark doesn't fail the test.
TEST_F(NarrateToolTest, WordStartsFollowTheVoiceInEveryFormat) {
    const struct {
        const char* name;
        int format;
        const char* voice;
        int wordsPerMinute;
    } recordings[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "en-us", 150},
        {"b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "en-us", 120},
        {"c.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "en-us", 170},
        {"d.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "en", 140},
        {"e.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "en-gb-x-rp", 130},
        {"f.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "en-us", 110},
    };
    // Counted across all pages; only words that have an event of their own enter either number.
    int words = 0, within = 0;
    for (size_t page = 0; page < kCaptions.size(); ++page) {
        const auto& recording = recordings[page];
        const Spoken spoken = Speak(kCaptions[page], recording.voice, recording.wordsPerMinute);
        WriteSound(m_folder / recording.name, spoken, recording.format);
        const ToolResult run =
            RunToolIn(m_folder, "narrate book.ubk --json --page " + std::to_string(page + 1) + " " +
                                    recording.name);
        ASSERT_EQ(run.status, 0) << recording.name << ": " << run.errors;
        const std::vector<Word> timed = JsonWords(run.output);
        // One more word than blanks: the first caption has 8 blanks and 9 words. This must hold
        // before the words are indexed below.
        ASSERT_EQ(timed.size(),
                  static_cast<size_t>(
                      std::count(kCaptions[page].begin(), kCaptions[page].end(), ' ') + 1))
            << run.output;
        // espeak-ng may say two short words as one ("all day"): only the first has a time.
        for (size_t event = 0; event < spoken.starts.size(); ++event) {
            const int position = spoken.positions[event];
            // Guards the iterator arithmetic that follows, which may not go past the caption's
            // end.
            ASSERT_LE(static_cast<size_t>(position), kCaptions[page].size());
            const auto before = kCaptions[page].begin() + (position - 1);
            // The blanks before a word give its index. In "The red kite", position 5 is the r of
            // "red"; "The " stands before it with one blank, so it is word 1, counted from 0.
            const auto word = static_cast<size_t>(std::count(kCaptions[page].begin(), before, ' '));
            ASSERT_LT(word, timed.size());
            ++words;
            // The comparison adds 1 or 0. Being early counts as much as being late.
            within += std::fabs(timed[word].start - spoken.starts[event]) <= 0.080;
        }
        for (const Word& word : timed)
            EXPECT_LE(word.start, word.end) << run.output;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // of the prefix. The expected text stops at the dot because the extension differs between
        // recordings.
        EXPECT_EQ(run.output.rfind("{\"page\": " + std::to_string(page + 1) +
                                       ", \"audio\": \"book.narration/page-" +
                                       std::to_string(page + 1) + "-1.",
                                   0),
                  0u)
            << run.output;
    }
    // Without the cast this would be integer division, giving 0 for anything short of all words.
    // With no events at all it is 0 / 0, which is not a number and fails the check below.
    const double share = static_cast<double>(within) / words;
    std::cout << "word starts within 80 ms of espeak-ng's: " << within << " of " << words << "\n";
    EXPECT_GE(share, 0.9);

    // Every page is listed as it was stored.
    const ToolResult listed = RunToolIn(m_folder, "narration --json book.ubk");
    ASSERT_EQ(listed.status, 0) << listed.errors;
    // The six captions have 9, 9, 13, 12, 10 and 10 words, so the listing must hold 63.
    size_t captionWords = 0;
    for (const std::string& caption : kCaptions)
        captionWords += std::count(caption.begin(), caption.end(), ' ') + 1;
    EXPECT_EQ(JsonWords(listed.output).size(), captionWords);
    EXPECT_EQ(listed.output.rfind("{\"pages\": [{\"page\": 1, \"audio\": "
                                  "\"book.narration/page-1-1.wav\", \"seconds\": ",
                                  0),
              0u)
        << listed.output;
    EXPECT_NE(listed.output.find("{\"page\": 6, "), std::string::npos);
    // The expected ending is 17 characters, newline included, so the two numbers change together.
    // Pages 7 and 8 have no narration, yet the silent list is empty: lacking a narration doesn't
    // put a page in it.
    EXPECT_EQ(listed.output.substr(listed.output.size() - 17), "], \"silent\": []}\n");
}

TEST_F(NarrateToolTest, AReaderOfLibriVoxIsTimedAndListed) {
    const ToolResult run = RunToolIn(m_folder, "narrate book.ubk --page 7 " + kSentence);
    ASSERT_EQ(run.status, 0) << run.errors;
    // Each timed word is printed as word, start and end, with exactly three decimals.
    const std::regex line(R"(\S+ ([0-9]+\.[0-9]{3}) ([0-9]+\.[0-9]{3})\n)");
    std::istringstream lines(run.output);
    std::vector<std::string> words;
    double lastEnd = 0;
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        // getline drops the newline that the pattern ends with, so it is put back.
        const std::string withEnd = text + "\n";
        // The first line that is no timed word, expected to be the summary, ends the list.
        if (!std::regex_match(withEnd, match, line))
            break;
        words.push_back(text.substr(0, text.find(' ')));
        // Words may touch but not overlap. lastEnd begins at 0, so the first word only has to
        // start at 0 or later.
        EXPECT_GE(std::stod(match[1]), lastEnd) << run.output;
        lastEnd = std::stod(match[2]);
    }
    EXPECT_EQ(words,
              (std::vector<std::string>{"He", "was", "not", "an", "ill-disposed", "young", "man."}))
        << run.output;
    // The newline in front pins the summary to the start of a line, after the words.
    EXPECT_NE(run.output.find("\npage 7 narrated: 7 of 7 words found in 2.99 s, kept in "
                              "book.narration/page-7-1.wav\n"),
              std::string::npos)
        << run.output;
    // The stored recording is a byte for byte copy, not encoded anew.
    EXPECT_EQ(Read(m_folder / "book.narration" / "page-7-1.wav"), Read(kSentence));

    const ToolResult listed = RunToolIn(m_folder, "narration book.ubk");
    ASSERT_EQ(listed.status, 0) << listed.errors;
    EXPECT_EQ(listed.output.rfind("page 7: book.narration/page-7-1.wav, 2.99 s, 7 words\n  He ", 0),
              0u)
        << listed.output;
}

// Page 1 is narrated properly first, so that the two wrong recordings, one synthesized and one
// real, have something they could damage.
TEST_F(NarrateToolTest, ARecordingOfOtherWordsIsRefusedAndThePageKeepsItsNarration) {
    WriteSound(m_folder / "kite.wav", Speak(kCaptions[0], "en-us", 150),
               SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(RunToolIn(m_folder, "narrate book.ubk --page 1 kite.wav").status, 0);
    // Kept to show afterwards that neither refusal touched the times.
    const std::string times = Read(m_folder / "book.narration" / "page-1.txt");
    for (const std::string& other : {std::string("fox.wav"), kSentence}) {
        if (other == "fox.wav")
            WriteSound(m_folder / other, Speak(kCaptions[1], "en-us", 150),
                       SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        const ToolResult run = RunToolIn(m_folder, "narrate book.ubk --page 1 " + other);
        EXPECT_EQ(run.status, 1) << other;
        EXPECT_EQ(run.output, "");
        std::smatch match;
        // One digit is enough for the count, as the page has nine words. The whole of standard
        // error must match, so nothing else may be printed there.
        const std::regex refusal(
            R"(tovaleen-tool narrate: the recording does not hold page 1's words \(([0-9]) of 9 found\)\n?)");
        ASSERT_TRUE(std::regex_match(run.errors, match, refusal)) << run.errors;
        // Some words may be found by chance. 60 % of nine is 5.4, so five found is too few and six
        // would be enough.
        EXPECT_LT(std::stoi(match[1]), 6) << "fewer than 60 % of the nine";
    }
    EXPECT_EQ(Read(m_folder / "book.narration" / "page-1.txt"), times);
    // The times file and the one good recording: a refused recording leaves no copy behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "book.narration"),
                            fs::directory_iterator()),
              2);
}

// The rows run in order on one book. The first clears the narration made here, the second finds
// none left, and the third lists an empty book. The status is 0 for success, 1 when the files or
// the page stand in the way, and 2 for a wrong command line.
TEST_F(NarrateToolTest, ClearingAndRefusals) {
    ASSERT_EQ(RunToolIn(m_folder, "narrate book.ubk --page 7 " + kSentence).status, 0);
    const struct {
        std::string arguments;
        int status;
        const char* text; // a part of standard output, or of standard error when it fails
    } cases[] = {
        {"narrate book.ubk --page 7 --clear", 0, "page 7's narration is cleared\n"},
        {"narrate book.ubk --clear --page 7", 0, "page 7 had no narration\n"},
        {"narration book.ubk", 0, "no page of book.ubk is narrated\n"},
        {"narrate book.ubk --page 7 missing.wav", 1,
         "can't read the recording missing.wav: no such file"},
        {"narrate book.ubk --page 7 noise.wav", 1, "can't read the recording noise.wav: "},
        {"narrate book.ubk --page 7 .", 1, "can't read the recording .: not a regular file"},
        {"narrate book.ubk --page 9 " + kSentence, 1, "book.ubk has no page 9 (it has 8)"},
        {"narrate book.ubk --page 8 " + kSentence, 1, "page 8 of book.ubk has no words to read"},
        {"narrate gone.ubk --page 1 " + kSentence, 1, "can't load gone.ubk"},
        {"narration gone.ubk", 1, "can't load gone.ubk"},
        {"narrate book.ubk " + kSentence, 2, "usage: tovaleen-tool narrate BOOK --page N"},
        {"narrate book.ubk --page 7", 2, "usage:"},
        {"narrate book.ubk --page 7 --clear " + kSentence, 2, "usage:"},
        {"narrate book.ubk --page 0 --clear", 2, "usage:"},
        {"narration", 2, "usage: tovaleen-tool narration BOOK [--json]"},
        {"narration book.ubk --loud", 2, "usage:"},
    };
    for (const auto& c : cases) {
        const ToolResult run = RunToolIn(m_folder, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.errors;
        // Success is reported on standard output and a refusal on standard error, so the text is
        // looked for in one of them only.
        const std::string& shown = c.status == 0 ? run.output : run.errors;
        EXPECT_NE(shown.find(c.text), std::string::npos) << c.arguments << "\n" << shown;
    }
    // Clearing the only narration removed the folder too, and none of the refused commands after
    // it made one.
    EXPECT_FALSE(fs::exists(m_folder / "book.narration"));
}

// Spoils page 7's times file in a different way for each case. The check command must name the
// reason but still end with status 0, and the listing must drop the page.
TEST_F(NarrateToolTest, CheckNotesNarrationThatLeavesAPageSilent) {
    ASSERT_EQ(RunToolIn(m_folder, "narrate book.ubk --page 7 " + kSentence).status, 0);
    const fs::path folder = m_folder / "book.narration";
    const std::string times = Read(folder / "page-7.txt");
    // Starts from the good text each time, so the changes don't pile up. Only the first occurrence
    // is replaced, and the text looked for must be present, or the replace throws.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = times;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string times;
        // Null means the narration is good and the check must not mention narration at all.
        const char* note;
    } cases[] = {
        {times, nullptr},
        {replaced("page-7-1.wav", "../book.ubk"),
         "silent: page-7.txt, line 2: the recording's name is not a file of the folder"},
        {replaced("page-7-1.wav", "gone.wav"), "silent: the recording gone.wav is missing"},
        {replaced(" young\n", " old\n"), "word 6 is \"old\" there and \"young\" in the caption"},
        {replaced("seconds 2.990", "seconds 9.000"),
         "the recording page-7-1.wav is 2.990 s long, and the times are for 9.000 s"},
    };
    for (const auto& c : cases) {
        // The unnamed stream replaces the old file and is closed at the end of this statement,
        // before the tool reads it.
        std::ofstream(folder / "page-7.txt") << c.times;
        const ToolResult run = RunToolIn(m_folder, "check book.ubk");
        EXPECT_EQ(run.status, 0) << run.errors;
        if (c.note) {
            EXPECT_NE(run.output.find("  note: page 7's narration in book.narration is not used, "
                                      "so the page is silent: "),
                      std::string::npos)
                << run.output;
            EXPECT_NE(run.output.find(c.note), std::string::npos) << run.output;
        } else
            EXPECT_EQ(run.output.find("narration"), std::string::npos) << run.output;
        const ToolResult listed = RunToolIn(m_folder, "narration --json book.ubk");
        // Only page 7 is narrated, so the list of pages must be empty exactly when a note is
        // expected.
        EXPECT_EQ(listed.output.find("\"pages\": []") != std::string::npos, c.note != nullptr)
            << listed.output;
    }
    // The book has 8 pages, so a times file for page 12 belongs to none, however good its content.
    std::ofstream(folder / "page-12.txt") << times;
    EXPECT_NE(RunToolIn(m_folder, "check book.ubk")
                  .output.find("  note: book.narration/page-12.txt is for page 12, which the "
                               "book doesn't have\n"),
              std::string::npos);
}

// Makes a book of kite and fox, narrates both pages, then makes it again as fox, kite, fox. Both
// pictures are copies of one file, so only the captions can tell which page a narration belongs
// to.
TEST_F(NarrateToolTest, MakeWritingTheBookAgainTakesEachPagesNarrationAlong) {
    // Pictures named after their captions, as make makes a caption of a picture's name.
    const fs::path sun = fs::path(TOVALEEN_SOURCE_DIR) / "books" / "sample" / "sun.png";
    // The names contain blanks, hence the single quotes around them in the commands.
    const std::string kite = kCaptions[0] + ".png", fox = kCaptions[1] + ".png";
    fs::copy_file(sun, m_folder / kite);
    fs::copy_file(sun, m_folder / fox);
    ASSERT_EQ(RunToolIn(m_folder, "make made.ubk --title Made '" + kite + "' '" + fox + "'").status,
              0);
    for (size_t page = 0; page < 2; ++page) {
        const std::string name = "voice" + std::to_string(page) + ".wav";
        WriteSound(m_folder / name, Speak(kCaptions[page], "en-us", 150),
                   SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        ASSERT_EQ(
            RunToolIn(m_folder, "narrate made.ubk --page " + std::to_string(page + 1) + " " + name)
                .status,
            0);
    }
    // Read before the book is made again, because page 1 then becomes the fox's.
    const std::string kiteTimes = Read(m_folder / "made.narration" / "page-1.txt");
    const ToolResult made = RunToolIn(m_folder, "make made.ubk --force --title Made '" + fox +
                                                    "' '" + kite + "' '" + fox + "'");
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.output.rfind("page 2's narration follows its caption to page 1\n"
                                "page 1's narration follows its caption to page 2\nwrote ",
                                0),
              0u)
        << made.output;
    // The kite's times are page 2's now, naming a recording of their own.
    std::string moved = Read(m_folder / "made.narration" / "page-2.txt");
    // The line naming the recording stands before "seconds" and has to differ on the new page, so
    // only the length and the word times are compared.
    EXPECT_EQ(moved.substr(moved.find("seconds")), kiteTimes.substr(kiteTimes.find("seconds")));
    const ToolResult check = RunToolIn(m_folder, "check made.ubk");
    // The check has nothing to say of page 3 either, which has no narration.
    EXPECT_EQ(check.output.find("narration"), std::string::npos) << check.output;
    const ToolResult listed = RunToolIn(m_folder, "narration --json made.ubk");
    EXPECT_NE(listed.output.find("{\"page\": 1, \"audio\": \"made.narration/page-1-"),
              std::string::npos);
    EXPECT_NE(listed.output.find("{\"page\": 2, \"audio\": \"made.narration/page-2-"),
              std::string::npos);
    EXPECT_EQ(listed.output.find("{\"page\": 3, "), std::string::npos)
        << "one narration of the fox, on the page it moved to";
}

} // namespace
