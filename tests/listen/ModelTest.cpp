/*
 * Checks which acoustic model and dictionary a language tag leads to. The fixture builds a tree of
 * tiny placeholder files under the temporary directory, and a table of tags is then looked up over
 * one ordered list of folders, comparing both returned paths with the expected ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "listen/Model.h"

namespace fs = std::filesystem;

namespace {

class FindModelTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's tree.
        m_root = fs::temp_directory_path() / ("tovaleen-models-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    void File(const fs::path& relative) {
        // An ofstream creates no folders, so the parents must exist before the file is opened.
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << "x\n";
    }

    fs::path m_root;
};

TEST_F(FindModelTest, ALanguagesFolderWithAnAcousticModelAndADictionary) {
    File("own/hi/hi.dict");
    File("own/hi/mdef");
    File("own/en-gb/am/mdef");
    File("own/en-gb/en-gb.dic");
    File("own/de/de.dict"); // no acoustic model
    File("system/en-us/en-us/mdef");
    File("system/en-us/cmudict-en-us.dict");
    File("system/de/am/mdef");
    File("system/de/de.dict");
    // "gone" is never created: a search that finds nothing in the first two folders must come
    // through a missing one.
    const std::vector<fs::path> folders{m_root / "own", m_root / "system", m_root / "gone"};

    const struct {
        const char* language;
        const char* acoustic; // empty: none found
        const char* dictionary;
    } cases[] = {
        {"hi", "own/hi", "own/hi/hi.dict"},
        // The first folder that serves the language wins; a language serves its regions.
        {"en", "own/en-gb/am", "own/en-gb/en-gb.dic"},
        {"en-us", "system/en-us/en-us", "system/en-us/cmudict-en-us.dict"},
        {"EN-US", "system/en-us/en-us", "system/en-us/cmudict-en-us.dict"},
        // A folder without an acoustic model is passed over for the next one.
        {"de", "system/de/am", "system/de/de.dict"},
        {"e", "", ""},
        {"fr", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const auto model = listen::FindModel(c.language, folders);
        // An empty expected path starts with the terminating zero, so for "e", "fr" and "" no
        // model may be returned.
        ASSERT_EQ(model.has_value(), *c.acoustic != 0) << c.language;
        if (model) {
            EXPECT_EQ(model->acoustic, m_root / c.acoustic) << c.language;
            EXPECT_EQ(model->dictionary, m_root / c.dictionary) << c.language;
        }
    }
}

} // namespace
