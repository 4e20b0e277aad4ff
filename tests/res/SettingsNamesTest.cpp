// Every section and entry is named in the settings table alone: everything else reaches the
// store through the table's constants, so a name is changed, and checked, in one place.
//
// The rule, for the folders of the program, its tool and its benchmarks: no source file spells
// a name of the table in quotes, as a string literal of its own, in code or in a comment.
// Tests follow it too, with two exceptions where the literal is what the test checks:
// - the store's own tests (tests/platform/) name sections and entries as the file holds them;
// - a check of a tool tip, whose words are the menu's and happen to be an entry's name;
// - a dialog item's label checked with the Qt class that shows it ("Listen", "QCheckBox").
// The stored file's text ("[Settings]\nRecord=1", "Full%20Screen=1") is never a bare name
// literal, so tests of the file format may spell it as the file does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "res/SettingsEntries.h"

namespace fs = std::filesystem;
using namespace settings;

namespace {

const fs::path kSource = TOVALEEN_SOURCE_DIR;
const fs::path kTable = fs::path("res") / "SettingsEntries.h";
const char* const kProgramFolders[] = {"app",    "bench", "book",     "epub",    "imagekit",
                                       "listen", "page",  "platform", "reading", "res",
                                       "scan",   "shelf", "tools",    "view",    "writer"};

std::string TextOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The string literals of C++ source outside its comments, each as spelled between its quotes.
std::vector<std::string> LiteralsOf(const std::string& text) {
    std::vector<std::string> literals;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (text[i] == '"') {
            std::string literal;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size())
                    literal += text[i++];
                literal += text[i];
            }
            literals.push_back(literal);
        }
    }
    return literals;
}

std::set<std::string> TableNames() {
    const std::vector<std::string> literals = LiteralsOf(TextOf(kSource / kTable));
    return {literals.begin(), literals.end()};
}

bool IsSource(const fs::path& file) {
    static const std::set<std::string> endings = {".cpp", ".h", ".sh", ".py", ".cmake"};
    return endings.contains(file.extension().string()) || file.filename() == "CMakeLists.txt";
}

bool Exempt(const fs::path& relative, const std::string& line) {
    const auto first = *relative.begin();
    if (first != "tests")
        return false;
    return relative.string().starts_with("tests/platform/") ||
           line.find("toolTip()") != std::string::npos || line.find("\", \"Q") != std::string::npos;
}

// "file:line: text" for every line outside the table that spells one of `names` in quotes.
std::vector<std::string> Hits(const fs::path& root, const std::set<std::string>& names,
                              const std::vector<fs::path>& folders) {
    std::vector<std::string> hits;
    for (const fs::path& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !IsSource(entry.path()))
                continue;
            const fs::path relative = entry.path().lexically_relative(root);
            if (relative == kTable)
                continue;
            std::istringstream lines(TextOf(entry.path()));
            std::string line;
            for (int number = 1; std::getline(lines, line); ++number) {
                for (const std::string& name : names) {
                    if (line.find('"' + name + '"') != std::string::npos && !Exempt(relative, line))
                        hits.push_back(relative.string() + ":" + std::to_string(number) + ": " +
                                       line);
                }
            }
        }
    }
    return hits;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

// The table's literals are the sections and entries, each once, and the one text default (the
// switches' keys): the names the test looks for are the table's own, as written there.
TEST(SettingsNames, TheTableNamesEverySectionAndEntryOnce) {
    const std::vector<std::string> literals = LiteralsOf(TextOf(kSource / kTable));
    const std::set<std::string> names(literals.begin(), literals.end());
    EXPECT_EQ(names.size(), literals.size()) << Joined(literals);
    const std::set<std::string> expected = {
        kSettingsSection,          "Software\\\\Dededu",  kFitPictures.name,   kTextSize.name,
        kFullScreen.name,          kReadAloud.name,       kVoice.name,         kRate.name,
        kReadAlong.name,           kTurnPagesAfter.name,  kRecord.name,        kShelf.name,
        kBookshelfAtStart.name,    kAskForFeedback.name,  kLockForAChild.name, kUserName.name,
        kListeningModels.name,     kSwitchAccess.name,    kScanTime.name,      kSwitchKeys.name,
        kSwitchIgnoreRepeats.name, kSwitchKeys.byDefault, kListen.name,        kKeepRecordings.name,
    };
    EXPECT_EQ(names, expected);
}

// The rule on a small tree: a name in code or in a comment is found, in the program and in a
// test; the store's tests, a tool tip's check and the stored file's text are not, and neither
// is a file that is not source.
TEST(SettingsNames, FindsANameSpelledOutsideTheTable) {
    const fs::path root =
        fs::temp_directory_path() / ("settings-names-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const fs::path& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("res/SettingsEntries.h",
          "inline constexpr IntEntry kTextSize{kSection, \"Text Size\"};\n");
    write("view/Zoom.cpp", "Read(\"Settings\", \"Text Size\");\n");
    write("view/Zoom.h", "// A stored \"Text Size\" of 110 reads as 100.\n");
    write("view/notes.txt", "\"Text Size\"\n");
    write("tests/view/ZoomTest.cpp", "Store(\"Text Size\", 125);\n"
                                     "EXPECT_EQ(button->toolTip(), \"Text Size\");\n"
                                     "{\"Text Size\", \"QComboBox\", true},\n"
                                     "EXPECT_NE(file.find(\"Text%20Size=125\"), npos);\n");
    write("tests/platform/StoreTest.cpp", "Write(\"Settings\", \"Text Size\", \"1\");\n");
    EXPECT_EQ(Joined(Hits(root, {kTextSize.name}, {"res", "view", "tests"})),
              "view/Zoom.cpp:1: Read(\"Settings\", \"Text Size\");\n"
              "view/Zoom.h:1: // A stored \"Text Size\" of 110 reads as 100.\n"
              "tests/view/ZoomTest.cpp:1: Store(\"Text Size\", 125);\n");
    fs::remove_all(root);
}

TEST(SettingsNames, NoSourceSpellsANameOutsideTheTable) {
    std::vector<fs::path> folders(std::begin(kProgramFolders), std::end(kProgramFolders));
    folders.emplace_back("tests");
    EXPECT_EQ(Joined(Hits(kSource, TableNames(), folders)), "");
}
