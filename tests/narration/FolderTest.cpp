// The narration folder beside a book: a page is narrated only when its times file, its
// recording and the caption's words agree; saving and clearing leave a page's old narration or
// its new one whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include <sndfile.h>

#include "narration/Narration.h"

namespace fs = std::filesystem;

namespace {

// Writes a silent mono recording at 16 kHz: 1.5 seconds are 24000 zero samples. A failed ASSERT in
// here leaves only this function, not the test that called it.
void WriteSilence(const fs::path& file, double seconds,
                  int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    // To open a file for writing, libsndfile needs the rate, channels and format filled in
    // beforehand; the rest stays zero.
    SF_INFO info{};
    info.samplerate = 16000;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
    const std::vector<short> samples(static_cast<size_t>(seconds * 16000), 0);
    sf_write_short(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing completes the file's header and writes out what is buffered, so the recording can be
    // read only after this.
    sf_close(out);
}

// Gives a file's bytes unchanged, for comparing recordings. A file that can't be opened gives an
// empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::vector<std::string> kWords{"The", "red", "kite"};
// The same words as kWords in the same order, as a narrated page needs. "red" starts just where
// "The" ends, which is allowed, and the last end, 1.2, lies within the 1.5 s of voice.wav.
const std::vector<narration::TimedWord> kTimes{
    {"The", 0.1, 0.3}, {"red", 0.3, 0.6}, {"kite", 0.7, 1.2}};

// Gives each test an empty folder with a book and a 1.5 s recording. The narration folder isn't
// made here, so a test can check whether saving made it.
class FolderTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("tovaleen-narration-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_book = m_root / "kite.ubk";
        std::ofstream(m_book) << "#TITLE kite\n";
        WriteSilence(m_root / "voice.wav", 1.5);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The narration folder lies beside the book and takes its name without the extension: kite.ubk
    // has kite.narration.
    fs::path Folder() const { return m_root / "kite.narration"; }
    void WriteTimes(int page, const std::string& audio, const std::string& words) {
        fs::create_directories(Folder());
        std::ofstream(Folder() / narration::TimesName(page))
            << "tovaleen narration 1\naudio " << audio << "\nseconds 1.500\n"
            << words;
    }

    fs::path m_root;
    fs::path m_book;
};

TEST_F(FolderTest, SavedPageLoadsWithItsRecordingAndTimes) {
    ASSERT_TRUE(narration::SavePage(m_book, 2, m_root / "voice.wav", 1.5, kTimes).ok());
    const narration::LoadedPage loaded = narration::LoadPage(m_book, 2, kWords);
    ASSERT_EQ(loaded.state, narration::PageState::Narrated) << loaded.reason;
    EXPECT_EQ(loaded.audio.audio, Folder() / "page-2-1.wav");
    // The recording is stored as a copy, byte for byte.
    EXPECT_EQ(Read(loaded.audio.audio), Read(m_root / "voice.wav"));
    EXPECT_NEAR(loaded.audio.seconds, 1.5, 1e-9);
    ASSERT_EQ(loaded.audio.words.size(), 3u);
    EXPECT_EQ(loaded.audio.words[2].word, "kite");
    // Compared exactly: a time must come back from the file as the same number.
    EXPECT_EQ(loaded.audio.words[2].start, 0.7);
    EXPECT_EQ(narration::NarratedPages(m_book), std::vector<int>{2});
    EXPECT_EQ(narration::LoadPage(m_book, 1, kWords).state, narration::PageState::NotNarrated);
}

TEST_F(FolderTest, ANewRecordingReplacesTheOldOneAndClearingTakesAllAway) {
    ASSERT_TRUE(narration::SavePage(m_book, 1, m_root / "voice.wav", 1.5, kTimes).ok());
    // Another format, so the stored name must take its ending from the new recording.
    WriteSilence(m_root / "again.flac", 1.5, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    ASSERT_TRUE(narration::SavePage(m_book, 1, m_root / "again.flac", 1.5, kTimes).ok());
    // The new recording has a name of its own, so the old times never name the new sound.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // Just one recording and one times file: the .wav of the first save must be gone.
    EXPECT_EQ(names, (std::vector<std::string>{"page-1-1.flac", "page-1.txt"}));
    EXPECT_EQ(narration::LoadPage(m_book, 1, kWords).state, narration::PageState::Narrated);

    ASSERT_TRUE(narration::ClearPage(m_book, 1).ok());
    EXPECT_FALSE(fs::exists(Folder())) << "the folder goes with its last page";
    EXPECT_TRUE(narration::ClearPage(m_book, 1).ok()) << "a page without narration is clear";
}

TEST_F(FolderTest, TimesThatDontReadBackAreNotStored) {
    // In turn: a word that ends before it starts, a word that starts at 0.4 while the one before
    // runs to 0.5, a line break that would split the word's line in the file, an end at 9.0 in a
    // recording of 1.5 s, and no words at all.
    const std::vector<narration::TimedWord> cases[] = {
        {{"The", 0.5, 0.3}},
        {{"The", 0.1, 0.5}, {"red", 0.4, 0.6}},
        {{"a\nb", 0.1, 0.2}},
        {{"The", 0.1, 9.0}},
        {},
    };
    for (const auto& words : cases) {
        const auto saved = narration::SavePage(m_book, 1, m_root / "voice.wav", 1.5, words);
        EXPECT_FALSE(saved.ok());
        EXPECT_NE(saved.reason().find("the times can't be stored"), std::string::npos)
            << saved.reason();
    }
    EXPECT_FALSE(fs::exists(Folder())) << "nothing is written for times refused";
}

// Each case breaks one thing in a narration that would otherwise hold. The page must then come
// back as Unusable, not NotNarrated, with a reason that names the file, line or word at fault.
TEST_F(FolderTest, APageStaysSilentWhenItsNarrationDoesNotHold) {
    WriteSilence(m_root / "short.wav", 0.5);
    fs::create_directories(Folder());
    fs::copy_file(m_root / "short.wav", Folder() / "short.wav");
    fs::copy_file(m_root / "voice.wav", Folder() / "voice.wav");
    // The link leads to a good recording, so only its being a link can be the reason for refusal.
    fs::create_symlink(m_root / "voice.wav", Folder() / "link.wav");
    std::ofstream(Folder() / "noise.wav") << "RIFF and nothing";
    fs::create_directory(Folder() / "dir.wav");
    const std::string times = "0.100 0.300 The\n0.300 0.600 red\n0.700 1.200 kite\n";
    const struct {
        std::string audio;
        std::string words;
        const char* reason;
    } cases[] = {
        {"gone.wav", times, "the recording gone.wav is missing"},
        {"link.wav", times, "the recording link.wav is not a regular file"},
        {"dir.wav", times, "the recording dir.wav is not a regular file"},
        {"noise.wav", times, "can't read the recording noise.wav: "},
        {"short.wav", times, "short.wav is 0.500 s long, and the times are for 1.500 s"},
        {"voice.wav", "0.100 0.300 The\n0.300 0.600 blue\n0.700 1.200 kite\n",
         "word 2 is \"blue\" there and \"red\" in the caption"},
        {"voice.wav", "0.100 0.300 The\n0.300 0.600 red\n",
         "the times are for 2 words and the caption has 3"},
        {"voice.wav", "0.100 0.300 The\n0.300 0.200 red\n", "page-1.txt, line 5: "},
        {"../voice.wav", times, "page-1.txt, line 2: "},
    };
    for (const auto& c : cases) {
        // Opening the file for writing empties it, so nothing of the case before remains.
        WriteTimes(1, c.audio, c.words);
        const narration::LoadedPage loaded = narration::LoadPage(m_book, 1, kWords);
        EXPECT_EQ(loaded.state, narration::PageState::Unusable) << c.audio;
        EXPECT_NE(loaded.reason.find(c.reason), std::string::npos) << loaded.reason;
    }
    fs::remove(Folder() / "page-1.txt");
    // A folder now takes the name of the times file. Loading has to report it, and saving must
    // fail because it can't put its own file there.
    fs::create_directory(Folder() / "page-1.txt");
    EXPECT_EQ(narration::LoadPage(m_book, 1, kWords).reason, "page-1.txt is not a regular file");
    EXPECT_FALSE(narration::SavePage(m_book, 1, m_root / "voice.wav", 1.5, kTimes).ok());
}

TEST_F(FolderTest, OnlyPagesTimesFilesCount) {
    fs::create_directories(Folder());
    // Only a plain number from 1 up counts, without a leading zero, and nothing may follow .txt.
    // 99999999 has the right form but is too large for a page. The files hold just "x", so they
    // are judged by name and not read.
    for (const char* name : {"page-3.txt", "page-10.txt", "page-03.txt", "page-0.txt", "page-x.txt",
                             "page-.txt", "page-2.txt.tmp", "page-99999999.txt", "notes.txt"})
        std::ofstream(Folder() / name) << "x";
    // In order of number: sorted as text, page-10.txt would come before page-3.txt.
    EXPECT_EQ(narration::NarratedPages(m_book), (std::vector<int>{3, 10}));
    // A book without a narration folder has no narrated pages, and that is no error.
    EXPECT_TRUE(narration::NarratedPages(m_root / "other.ubk").empty());
}

TEST_F(FolderTest, CopiedPagesFollowTheirNewNumbers) {
    ASSERT_TRUE(narration::SavePage(m_book, 1, m_root / "voice.wav", 1.5, kTimes).ok());
    ASSERT_TRUE(narration::SavePage(m_book, 2, m_root / "voice.wav", 1.5, kTimes).ok());
    const fs::path copy = m_root / "out" / "copy.ubk";
    // Makes the folder the copied book would lie in; the book itself isn't written, as only its
    // path is needed.
    fs::create_directories(copy.parent_path());
    // Page 1 goes to page 3; page 2's caption changed, so its narration stays behind.
    const std::vector<std::string> reasons = narration::CopyPages(
        m_book, copy, {{1, 3, kWords}, {2, 1, {"The", "blue", "kite"}}, {4, 2, kWords}});
    // Page 4 has no narration to lose, so it gives no reason; the one reason is page 2's.
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("page 2's narration is left behind: the times are for other"),
              std::string::npos)
        << reasons[0];
    EXPECT_EQ(narration::NarratedPages(copy), std::vector<int>{3});
    EXPECT_EQ(narration::LoadPage(copy, 3, kWords).state, narration::PageState::Narrated);
}

// FollowCaptions gets the captions in their new order, page 1 first, and finds each page's
// narration by its words. All three pages share one recording here, so only the words can tell
// them apart.
TEST_F(FolderTest, NarrationFollowsItsCaptionWhenPagesMove) {
    const std::vector<std::string> fox{"A", "fox"};
    const std::vector<narration::TimedWord> foxTimes{{"A", 0.1, 0.2}, {"fox", 0.3, 0.9}};
    const std::vector<std::string> sun{"Sun"};
    ASSERT_TRUE(narration::SavePage(m_book, 1, m_root / "voice.wav", 1.5, kTimes).ok());
    ASSERT_TRUE(narration::SavePage(m_book, 2, m_root / "voice.wav", 1.5, foxTimes).ok());
    ASSERT_TRUE(
        narration::SavePage(m_book, 3, m_root / "voice.wav", 1.5, {{"Sun", 0.1, 0.5}}).ok());
    // The kite and the fox change places; the sun's page moves from 3 to 4, and the new page 3
    // has no narration.
    const auto moves = narration::FollowCaptions(m_book, {fox, kWords, {"Moon"}, sun});
    // Each pair is the old page and the new one, in order of the new. The first two are a swap:
    // moved one after the other without care, the second would find its narration overwritten by
    // the first.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {3, 4}}));
    EXPECT_EQ(narration::LoadPage(m_book, 1, fox).state, narration::PageState::Narrated);
    EXPECT_EQ(narration::LoadPage(m_book, 2, kWords).state, narration::PageState::Narrated);
    EXPECT_EQ(narration::LoadPage(m_book, 4, sun).state, narration::PageState::Narrated);
    EXPECT_EQ(narration::LoadPage(m_book, 3, {"Moon"}).state, narration::PageState::NotNarrated)
        << "the sun's narration left page 3 once it moved";
    // Nothing else is left in the folder: four times files' worth of recordings, no copies held.
    size_t files = 0;
    // Counts the names that don't begin with a dot; the loop below then fails on any that do, such
    // as a file set aside during the moves.
    for (const auto& entry : fs::directory_iterator(Folder()))
        files += entry.path().filename().string()[0] != '.';
    // Three narrated pages with a times file and a recording each: 3 * 2 = 6.
    EXPECT_EQ(files, 6u);
    for (const auto& entry : fs::directory_iterator(Folder()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    // Written again in the same order, nothing moves.
    EXPECT_TRUE(narration::FollowCaptions(m_book, {fox, kWords, {"Moon"}, sun}).empty());
}

} // namespace
