// Real recorded speech (pocketsphinx-testdata: LibriVox readers, spoken card names, a spoken
// command) with its transcriptions: read as written, with a caption word changed, and spliced
// into the ways a child strays (a word left out, a phrase read twice, word-by-word reading).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "listen/Listener.h"
#include "listen/Model.h"
#include "listen/Score.h"

namespace {

const std::string kData = "/usr/share/pocketsphinx/test/data/";

struct Spoken {
    std::string name;
    std::vector<std::string> words;
    listen::Recording recording;
};

std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

listen::Recording ReadWav(const std::string& path) {
    auto recording = listen::ReadRecording(path);
    EXPECT_TRUE(recording.ok()) << path << ": " << recording.reason();
    return recording.ok() ? recording.value() : listen::Recording{};
}

// Every recording of the package with a transcription, as "<s> words </s> (id)" lines give it.
std::vector<Spoken> Recordings() {
    std::vector<Spoken> spoken;
    const std::regex line(R"(<s>\s*(.*?)\s*</s>\s*\((.*)\))");
    for (const char* folder : {"librivox/transcription", "cards/cards.transcription"}) {
        std::ifstream in(kData + folder);
        const std::string base =
            kData + std::string(folder).substr(0, std::string(folder).find('/') + 1);
        for (std::string text; std::getline(in, text);) {
            std::smatch match;
            if (std::regex_search(text, match, line))
                spoken.push_back(
                    {match[2], Split(match[1]), ReadWav(base + match[2].str() + ".wav")});
        }
    }
    // goforward.raw is headerless 16 kHz 16-bit mono.
    std::ifstream raw(kData + "goforward.raw", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(raw)), {});
    listen::Recording command;
    command.samples.resize(bytes.size() / 2);
    std::memcpy(command.samples.data(), bytes.data(), command.samples.size() * 2);
    spoken.push_back({"goforward", {"go", "forward", "ten", "meters"}, command});
    return spoken;
}

class RecordingsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto model = listen::FindModel("en", {listen::kSystemModels});
        ASSERT_TRUE(model) << "pocketsphinx-en-us is not installed (scripts/setup.sh installs it)";
        auto opened = listen::Listener::Open(*model);
        ASSERT_TRUE(opened.ok()) << opened.reason();
        s_listener = opened.value().release();
        s_spoken = new std::vector<Spoken>(Recordings());
    }
    static void TearDownTestSuite() {
        delete s_listener;
        delete s_spoken;
    }

    static const Spoken& Find(const std::string& name) {
        for (const Spoken& spoken : *s_spoken)
            if (spoken.name.find(name) != std::string::npos)
                return spoken;
        throw std::runtime_error("no recording " + name);
    }

    static listen::Listener* s_listener;
    static std::vector<Spoken>* s_spoken;
};

listen::Listener* RecordingsTest::s_listener = nullptr;
std::vector<Spoken>* RecordingsTest::s_spoken = nullptr;

TEST_F(RecordingsTest, EveryWordOfATrueCaptionIsReadInOrder) {
    ASSERT_EQ(s_spoken->size(), 11u) << "the package's recordings";
    size_t words = 0, missed = 0;
    for (const Spoken& spoken : *s_spoken) {
        const auto heard = s_listener->Listen(spoken.words, spoken.recording);
        ASSERT_EQ(heard.size(), spoken.words.size());
        double previousEnd = 0;
        for (size_t i = 0; i < heard.size(); ++i) {
            ++words;
            if (!heard[i].read) {
                ++missed;
                ADD_FAILURE() << spoken.name << ": " << spoken.words[i] << " not heard";
                continue;
            }
            EXPECT_GE(heard[i].start, previousEnd - 1e-9) << spoken.name << " " << i;
            EXPECT_GT(heard[i].end, heard[i].start) << spoken.name << " " << i;
            EXPECT_LE(heard[i].end, spoken.recording.seconds() + 0.01) << spoken.name;
            previousEnd = heard[i].end;
        }
    }
    std::cout << "true captions: " << missed << " of " << words << " words marked not read\n";
}

// A caption word the reader never said: one put in its place, or one added.
TEST_F(RecordingsTest, AWordTheReaderDidNotSayIsNotRead) {
    const struct {
        const char* recording;
        bool substituted; // else inserted before `position`
        size_t position;
        const char* word;
    } cases[] = {
        {"0870", true, 3, "james"},    {"0870", true, 10, "little"},
        {"0880", true, 0, "she"},      {"0880", false, 5, "very"},
        {"0890", true, 9, "generous"}, {"0890", false, 0, "but"},
        {"0920", false, 7, "little"},  {"0920", true, 6, "lady"},
        {"0930", true, 2, "never"},    {"001", true, 0, "nine"},
        {"002", true, 3, "diamonds"},  {"003", false, 0, "the"},
        {"004", true, 1, "four"},      {"005", true, 4, "two"},
        {"goforward", true, 2, "two"}, {"goforward", false, 4, "now"},
    };
    std::map<std::string, std::pair<int, int>> foundByKind; // kind: found, cases
    int falseAlarms = 0, others = 0;
    for (const auto& c : cases) {
        const Spoken& spoken = Find(c.recording);
        std::vector<std::string> caption = spoken.words;
        if (c.substituted)
            caption[c.position] = c.word;
        else
            caption.insert(caption.begin() + static_cast<long>(c.position), c.word);
        const auto heard = s_listener->Listen(caption, spoken.recording);
        ASSERT_EQ(heard.size(), caption.size());
        auto& kind = foundByKind[c.substituted ? "substitution" : "insertion"];
        ++kind.second;
        if (!heard[c.position].read)
            ++kind.first;
        else
            std::cout << c.recording << ": \"" << c.word << "\" heard though never said\n";
        for (size_t i = 0; i < heard.size(); ++i)
            if (i != c.position) {
                ++others;
                falseAlarms += !heard[i].read;
            }
    }
    int found = 0, total = 0;
    for (const auto& [kind, counts] : foundByKind) {
        std::cout << kind << ": " << counts.first << " of " << counts.second << " found\n";
        found += counts.first;
        total += counts.second;
    }
    std::cout << "false alarms: " << falseAlarms << " of " << others << "\n";
    EXPECT_LE(falseAlarms * 100, others * 6);
    // A changed word that sounds close to the one said ("she" for "he") can still be forced
    // onto the caption; at least 85 % must be found.
    EXPECT_GE(found * 100, total * 85) << found << " of " << total;
}

// Splices a recording at the words' times from a first hearing: words in `order` (indexes
// into the caption), each followed by `pause` seconds of the room's sound before the first
// word.
listen::Recording Spliced(const listen::Recording& recording,
                          const std::vector<listen::HeardWord>& times,
                          const std::vector<size_t>& order, double pause,
                          std::vector<double>* starts = nullptr) {
    listen::Recording out;
    const auto at = [&](double seconds) {
        return static_cast<size_t>(std::lround(seconds * listen::kSampleRate));
    };
    for (size_t word : order) {
        if (starts)
            starts->push_back(out.seconds());
        const size_t first = at(times[word].start),
                     end = std::min(at(times[word].end), recording.samples.size());
        out.samples.insert(out.samples.end(), recording.samples.begin() + static_cast<long>(first),
                           recording.samples.begin() + static_cast<long>(end));
        const size_t room = std::max<size_t>(1, at(times[0].start));
        for (size_t i = 0; i < at(pause); ++i)
            out.samples.push_back(recording.samples[i % room]);
    }
    return out;
}

TEST_F(RecordingsTest, SplicedReadingsOfARealVoice) {
    const Spoken& spoken = Find("0880"); // he was not an ill disposed young man
    const auto first = s_listener->Listen(spoken.words, spoken.recording);
    for (const auto& word : first)
        ASSERT_TRUE(word.read);

    // Word by word with two-second pauses: one utterance, every word read, each start where
    // it was put.
    std::vector<double> starts;
    const listen::Recording slow =
        Spliced(spoken.recording, first, {0, 1, 2, 3, 4, 5, 6, 7}, 2.0, &starts);
    const auto slowHeard = s_listener->Listen(spoken.words, slow);
    for (size_t i = 0; i < slowHeard.size(); ++i) {
        EXPECT_TRUE(slowHeard[i].read) << spoken.words[i];
        EXPECT_NEAR(slowHeard[i].start, starts[i], 0.15) << spoken.words[i];
    }

    // "not" left out: it alone is missed.
    const auto omitted = s_listener->Listen(
        spoken.words, Spliced(spoken.recording, first, {0, 1, 3, 4, 5, 6, 7}, 0.1));
    for (size_t i = 0; i < omitted.size(); ++i)
        EXPECT_EQ(omitted[i].read, i != 2) << spoken.words[i];

    // "an ill" read twice: every word read, the repeated ones at their second reading.
    starts.clear();
    const auto repeated =
        s_listener->Listen(spoken.words, Spliced(spoken.recording, first,
                                                 {0, 1, 2, 3, 4, 3, 4, 5, 6, 7}, 0.1, &starts));
    for (size_t i = 0; i < repeated.size(); ++i)
        EXPECT_TRUE(repeated[i].read) << spoken.words[i];
    EXPECT_NEAR(repeated[3].start, starts[5], 0.15);
    EXPECT_NEAR(repeated[4].start, starts[6], 0.15);

    // The recording stops in the middle of a further word, whichever: the page is still read.
    for (const listen::HeardWord& further : first) {
        listen::Recording cut = spoken.recording;
        const auto middle =
            static_cast<std::ptrdiff_t>((further.start + further.end) / 2 * listen::kSampleRate);
        cut.samples.insert(cut.samples.end(), spoken.recording.samples.begin(),
                           spoken.recording.samples.begin() + middle);
        const auto cutHeard = s_listener->Listen(spoken.words, cut);
        for (size_t i = 0; i < cutHeard.size(); ++i)
            EXPECT_TRUE(cutHeard[i].read) << spoken.words[i] << ", cut at " << further.start;
    }
}

// Hearing live: the recordings given a twentieth of a second at a time, as the microphone
// gives them, after a second of quiet. Each word is heard in order, and heard soon after its
// reading ends, not at the end of the page.
TEST(LiveHearingTest, RealVoicesHeardWordByWordAsTheyRead) {
    const auto model = listen::FindModel("en", {listen::kSystemModels});
    ASSERT_TRUE(model);
    auto opened = listen::Listener::Open(*model, listen::Listener::Mode::Live);
    ASSERT_TRUE(opened.ok()) << opened.reason();
    listen::Listener& listener = *opened.value();
    constexpr size_t kPiece = listen::kSampleRate / 20;
    size_t words = 0, heardWords = 0, late = 0;
    for (const Spoken& spoken : Recordings()) {
        std::vector<int16_t> samples(listen::kSampleRate, 0);
        samples.insert(samples.end(), spoken.recording.samples.begin(),
                       spoken.recording.samples.end());
        samples.resize(samples.size() + listen::kSampleRate, 0);
        listener.Begin(spoken.words);
        std::vector<listen::HeardAt> heard;
        for (size_t at = 0; at < samples.size(); at += kPiece) {
            const size_t count = std::min(kPiece, samples.size() - at);
            for (const listen::HeardAt& word :
                 listener.Hear(std::span<const int16_t>(samples.data() + at, count))) {
                heard.push_back(word);
                const double given = static_cast<double>(at + count) / listen::kSampleRate;
                EXPECT_GE(given, word.end) << spoken.name;
                late += given - word.end > 0.5;
            }
        }
        words += spoken.words.size();
        heardWords += heard.size();
        // In order, but for a reading the grammar takes as going back to a word before.
        int backs = 0;
        std::set<int> distinct;
        std::string got;
        for (size_t i = 0; i < heard.size(); ++i) {
            backs += i > 0 && heard[i].word <= heard[i - 1].word;
            distinct.insert(heard[i].word);
            got += std::to_string(heard[i].word) + " ";
        }
        EXPECT_LE(backs, 1) << spoken.name << ": heard " << got;
        EXPECT_GE(distinct.size() * 10, spoken.words.size() * 9)
            << spoken.name << ": heard " << got;
    }
    std::cout << "live: " << heardWords << " of " << words << " words heard, " << late
              << " more than half a second after their end\n";
    EXPECT_LE(late * 10, heardWords);
}

// Begin again ends the page being heard: what follows is heard for the new page alone.
TEST(LiveHearingTest, BeginAgainHearsTheNewPage) {
    const auto model = listen::FindModel("en", {listen::kSystemModels});
    ASSERT_TRUE(model);
    auto opened = listen::Listener::Open(*model, listen::Listener::Mode::Live);
    ASSERT_TRUE(opened.ok()) << opened.reason();
    listen::Listener& listener = *opened.value();
    EXPECT_TRUE(listener.Hear(std::vector<int16_t>(1600, 0)).empty()) << "nothing begun";
    const std::vector<Spoken> spoken = Recordings();
    const Spoken& command = spoken.back(); // go forward ten meters
    listener.Begin({"and", "mister", "john"});
    listener.Hear(std::span<const int16_t>(command.recording.samples).first(8000));
    listener.Begin(command.words);
    std::vector<int16_t> samples = command.recording.samples;
    samples.resize(samples.size() + listen::kSampleRate, 0);
    std::vector<int> heard;
    for (size_t at = 0; at < samples.size(); at += 800)
        for (const auto& word : listener.Hear(std::span<const int16_t>(
                 samples.data() + at, std::min<size_t>(800, samples.size() - at))))
            heard.push_back(word.word);
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 3}));
}

} // namespace
