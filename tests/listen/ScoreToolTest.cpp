/*
 * Runs the tool's score command on a recorded sentence and checks its exit status, standard output
 * and standard error. Before each test the fixture writes a small book into a folder of its own
 * and points XDG_CONFIG_HOME inside it, so the user's settings play no part. The tool is run in
 * that folder, which is why the commands name book.ubk without a path. A run that succeeds prints
 * the words and a summary, as text or JSON; a refused one must leave standard output empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

// The reader says "he was not an ill disposed young man". The path is absolute because the tool
// runs in the test's own folder.
const std::string kSentence =
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav";

class ScoreToolTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        m_folder = fs::temp_directory_path() / ("tovaleen-score-" + std::to_string(::getpid()));
        // An earlier run that was cut short may have left a folder under the same process id.
        fs::remove_all(m_folder);
        // Makes m_folder as well as config inside it. It has to come before the files below, since
        // an ofstream doesn't create folders.
        fs::create_directories(m_folder / "config");
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        // Colons part the caption's words. Page 1 fits the recording in seven words, with
        // "ill-disposed" as one; page 2 has no word to read; page 3 is in another language than
        // the recording; page 4 adds "very", which isn't said. The unnamed stream closes at the
        // end of the statement, so the book is complete before the tool opens it.
        std::ofstream(m_folder / "book.ubk")
            << "#TITLE Ill disposed\n#AUTHOR a\n#REVDATE 18/12/2026\n#PAGES 4\n"
               "#PAGE 1\n#IMAGE x.png\n#CAPTION He:was:not:an:ill-disposed:young:man.\n"
               "#PAGE 2\n#IMAGE x.png\n#CAPTION ::\xe2\x80\x94:\n"
               "#PAGE 3\n#IMAGE x.png\n#CAPTION \xe0\xa4\xb2\xe0\xa4\xbe\xe0\xa4\xb2\n"
               "#PAGE 4\n#IMAGE x.png\n#CAPTION He:was:not:an:ill:very:disposed:young:man\n";
        // This file exists but can't be decoded, so it meets a different refusal from a missing
        // one.
        std::ofstream(m_folder / "noise.wav") << "RIFF but not a sound\n";
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_folder);
        // The .err file lies beside the folder, not in it, so remove_all doesn't reach it.
        // Removing a file that isn't there is no error.
        fs::remove(m_folder.string() + ".err");
    }

    fs::path m_folder;
};

TEST_F(ScoreToolTest, EachWordReadOrMissedThenTheSummary) {
    const ToolResult run = RunToolIn(m_folder, "score book.ubk --page 4 " + kSentence);
    ASSERT_EQ(run.status, 0) << run.errors;
    // "very" was never said.
    std::istringstream lines(run.output);
    std::vector<std::string> words;
    // Keeps each line up to its second space, the word and its verdict without the times. "very
    // missed" has no second space: find gives npos and substr takes the whole line.
    for (std::string line; std::getline(lines, line);)
        words.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    const std::vector<std::string> expected{"He read",       "was read",   "not read",
                                            "an read",       "ill read",   "very missed",
                                            "disposed read", "young read", "man read"};
    // Nine words and the summary line. The summary is cut to "8 of" by the loop above, so it is
    // left out of the comparison and looked for in the full output.
    ASSERT_EQ(words.size(), 10u) << run.output;
    EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + 9), expected) << run.output;
    EXPECT_EQ(run.output.find("missed "), std::string::npos) << "a missed word has no times";
    EXPECT_NE(run.output.find("\n8 of 9 words read in "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" s: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" words correct per minute\n"), std::string::npos) << run.output;
}

TEST_F(ScoreToolTest, JsonGivesTheSameAsNumbers) {
    const ToolResult run =
        RunToolIn(m_folder, "score --json book.ubk " + kSentence + " --language en --page 1");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string& json = run.output;
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the text.
    EXPECT_EQ(json.rfind("{\"page\": 1, \"language\": \"en\", \"words\": [{\"word\": \"He\", "
                         "\"read\": true, \"start\": ",
                         0),
              0u)
        << json;
    // The caption's own spelling is shown; the dictionary hears "ill-disposed" as its parts.
    EXPECT_NE(json.find("{\"word\": \"ill-disposed\", \"read\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"word\": \"man.\", \"read\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("], \"read\": 7, \"total\": 7, \"seconds\": "), std::string::npos) << json;
    // 11 is the length of the key with its quotes, colon and space, as 8 is for "wcpm" below. atof
    // then reads the number and stops at the first character that can't belong to it.
    const size_t seconds = json.find("\"seconds\": ") + 11;
    const double span = std::atof(json.c_str() + seconds);
    const double wcpm = std::atof(json.c_str() + json.find("\"wcpm\": ") + 8);
    EXPECT_GT(span, 1.5);
    EXPECT_LT(span, 3.0);
    // The rate must follow from the printed seconds: a span of 2.1 s would give 7 * 60 / 2.1 =
    // 200.
    EXPECT_NEAR(wcpm, 7 * 60 / span, 0.1);
    EXPECT_EQ(json.substr(json.size() - 2), "}\n");
}

TEST_F(ScoreToolTest, RefusalsNameWhatIsWrong) {
    const struct {
        std::string arguments;
        // 1 when the command is well formed but a file, page or model fails it; 2 when the command
        // line itself is wrong, as with page 0, "1x", a repeated or unknown option, or no
        // recording or two.
        int status;
        const char* error; // a part of standard error
    } cases[] = {
        {"book.ubk --page 1 missing.wav", 1, "can't read the recording missing.wav: no such file"},
        {"book.ubk --page 1 noise.wav", 1, "can't read the recording noise.wav: "},
        {"book.ubk --page 1 .", 1, "can't read the recording .: not a file"},
        {"book.ubk --page 9 " + kSentence, 1, "book.ubk has no page 9 (it has 4)"},
        {"book.ubk --page 2 " + kSentence, 1, "page 2 of book.ubk has no words to read"},
        {"book.ubk --page 3 " + kSentence, 1, "no listening model for the language hi"},
        {"book.ubk --page 1 --language xx " + kSentence, 1,
         "no listening model for the language xx"},
        {"gone.ubk --page 1 " + kSentence, 1, "can't load gone.ubk"},
        {"book.ubk " + kSentence, 2, "usage: tovaleen-tool score BOOK --page N"},
        {"book.ubk --page 0 " + kSentence, 2, "usage:"},
        {"book.ubk --page 1x " + kSentence, 2, "usage:"},
        {"book.ubk --page 1", 2, "usage:"},
        {"book.ubk --page 1 --page 1 " + kSentence, 2, "usage:"},
        {"book.ubk --page 1 --loud " + kSentence, 2, "usage:"},
        {"book.ubk --page 1 a.wav b.wav", 2, "usage:"},
    };
    for (const auto& c : cases) {
        const ToolResult run = RunToolIn(m_folder, "score " + c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.errors;
        // A part is enough, as some messages go on with a detail this table leaves out.
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.arguments << "\n" << run.errors;
        EXPECT_EQ(run.output, "") << c.arguments;
    }
}

TEST_F(ScoreToolTest, ModelsOfTheUsersOwnFolderComeFirst) {
    // A Hindi folder borrowing the English model's files: found through the setting.
    const fs::path models = m_folder / "models";
    fs::create_directories(models / "hi");
    // The acoustic model is linked, not copied, so the English model must be installed for this
    // test.
    fs::create_directory_symlink("/usr/share/pocketsphinx/model/en-us/en-us", models / "hi" / "am");
    // The one word of page 3 is given the sounds of "he", which the recording begins with. That is
    // how an English reading can count as this caption read.
    std::ofstream(models / "hi" / "hi.dict") << "\xe0\xa4\xb2\xe0\xa4\xbe\xe0\xa4\xb2 HH IY\n";
    const fs::path conf = m_folder / "config" / "Local AppWizard-Generated Applications";
    fs::create_directories(conf);
    // The setting is looked up below XDG_CONFIG_HOME, so the folder and file names must be just
    // these. The space in the key is written as %20.
    std::ofstream(conf / "Nimbrel.conf")
        << "[Settings]\nListening%20Models=" << models.string() << "\n";
    // No --language is given, so "hi" has to come from the caption. Without the setting the same
    // page is refused for want of a model, as RefusalsNameWhatIsWrong shows.
    const ToolResult run = RunToolIn(m_folder, "score --json book.ubk --page 3 " + kSentence);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("\"language\": \"hi\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"read\": 1, \"total\": 1"), std::string::npos) << run.output;
}

} // namespace
