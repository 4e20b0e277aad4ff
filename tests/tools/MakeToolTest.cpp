// tovaleen-tool make on a folder of pictures with awkward names: what the reader can use is
// named as it is, the rest refused or, with --copy, copied in under a usable name; the book it
// writes loads without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "book/BookFixture.h"
#include "support/BmpFile.h"
#include "support/RunTool.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(TOVALEEN_SOURCE_DIR) / "books" / "sample";

// Gives each test a fresh scratch folder. class/ is where the book is made and, but for a few
// runs, where the tool is run; pics/ and other/ lie outside it, so their pictures can be used only
// by copying. Tests compare Listing() before and after a run to see that nothing was added or
// lost.
class MakeToolTest : public testing::Test {
protected:
    // The folders come first because copy_file creates none. Each picture has its own trouble: a
    // dot in the stem (my.sun.png) or in the folder (sub.dir), no suffix (photo), BMP bytes under
    // a .jpg name (a house.jpg), or no picture data at all (fake.png). my_sun.png occupies the
    // name that my.sun.png would take when copied, and the two cat files differ in type, so they
    // do not clash.
    void SetUp() override {
        // The author's default is the reader's name from settings of the test's own.
        ::setenv("XDG_CONFIG_HOME", (m_files.Folder() / "config").c_str(), 1);
        fs::create_directories(Class() / "sub.dir");
        fs::create_directories(m_files.Folder() / "pics");
        fs::create_directories(m_files.Folder() / "other");
        Copy("kite.jpg", "class/the_red_kite.jpg");
        Copy("sun.png", "class/my.sun.png");
        Copy("boat.gif", "pics/boat-on-sea.gif");
        Copy("kite.jpg", "pics/cat.jpg");
        Copy("sun.png", "other/cat.png");
        Copy("sun.png", "class/sub.dir/sun.png");
        Copy("kite.jpg", "class/photo");
        Copy("house.bmp", "class/a house.jpg");
        m_files.Write("class/fake.png", "not a picture at all");
        m_files.Write("class/my_sun.png", "an unrelated file that holds the name");
    }
    // The variable belongs to the whole test process and is inherited by the tool, so it must not
    // outlast the test whose folder it points into.
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    fs::path Class() const { return m_files.Folder() / "class"; }
    // Throws if the target already exists, so two fixture files cannot share a name unnoticed.
    void Copy(const char* sample, const std::string& to) {
        fs::copy_file(kSample / sample, m_files.Folder() / to);
    }
    // The arguments go through a shell, so a name with a space needs its own quotes and $(printf
    // ...) is carried out.
    ToolResult Make(const std::string& arguments) {
        return RunToolIn(Class(), "make " + arguments);
    }

    // Sorted, because directory iteration has no fixed order and the lists are compared as a
    // whole. It holds names of files and folders only: a file whose bytes changed looks the same
    // here, so tests that care about content read it with Text().
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_files.Folder()))
            names.push_back(entry.path().lexically_relative(m_files.Folder()).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads in binary so that line ends are compared as written. A file that cannot be opened
    // gives an empty string.
    std::string Text(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    BookFiles m_files;
};

// The first three lines of a book made with kOptions; the two must be changed together. kOptions
// ends in a space so that further arguments can be joined straight on.
const char* const kHeader = "#TITLE The Red Kite\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n";
const std::string kOptions = "--title 'The Red Kite' --author 'Room Four' --date 14/11/2001 ";

TEST_F(MakeToolTest, PicturesTheReaderCanUseAreNamedAsTheyAre) {
    const ToolResult run = Make(kOptions + "book.ubk the_red_kite.jpg");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Text(Class() / "book.ubk"), std::string(kHeader) +
                                              "#PAGES 1\n#PAGE 1\n"
                                              "#IMAGE the_red_kite.jpg\n#CAPTION the:red:kite\n");
    // The exact output matters: a warning would add to this one line.
    EXPECT_EQ(RunToolIn(Class(), "check book.ubk").output, "book.ubk: loaded\n");

    // Named from the book's folder, wherever the command runs.
    ASSERT_EQ(RunToolIn(m_files.Folder(), "make " + kOptions +
                                              "class/other.ubk "
                                              "class/the_red_kite.jpg " +
                                              (Class() / "photo").string() + " --copy")
                  .status,
              0);
    EXPECT_EQ(Text(Class() / "other.ubk"), std::string(kHeader) +
                                               "#PAGES 2\n#PAGE 1\n#IMAGE the_red_kite.jpg\n"
                                               "#CAPTION the:red:kite\n#PAGE 2\n#IMAGE photo.jpg\n"
                                               "#CAPTION photo\n");
}

// A colon in a picture's name stays on its word, as the look-alike ratio sign.
TEST_F(MakeToolTest, AColonInAPictureNameStaysInTheCaption) {
    Copy("sun.png", "class/Hot cocoa: in.png");
    const ToolResult run = Make(kOptions + "book.ubk 'Hot cocoa: in.png'");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Text(Class() / "book.ubk"), std::string(kHeader) +
                                              "#PAGES 1\n#PAGE 1\n#IMAGE Hot cocoa: in.png\n"
                                              "#CAPTION Hot:cocoa\xE2\x88\xB6:in\n");
    EXPECT_EQ(RunToolIn(Class(), "check book.ubk").output, "book.ubk: loaded\n");
}

// Each awkward picture is refused by name, and nothing is left behind: no book, no copy, no
// temporary file.
TEST_F(MakeToolTest, UnusablePicturesAreRefusedWithoutCopy) {
    // Taken once for all cases, since each refused run must leave the folder as it found it.
    const std::vector<std::string> before = Listing();
    const struct {
        const char* picture;
        const char* why;
    } cases[] = {
        {"my.sun.png", "\"my.sun.png\" gives none"},
        {"../pics/boat-on-sea.gif", "outside the book's folder"},
        {"sub.dir/sun.png", "\"sub.dir/sun.png\" gives none"},
        {"photo", "\"photo\" gives none"},
        {"'a house.jpg'", "not a readable JPEG picture"},
        {"fake.png", "not a readable PNG picture"},
        {"absent.png", "no such file"},
    };
    // A usable picture goes first in each run, so the refusal has to stop the whole book and not
    // just drop the one bad page.
    for (const auto& c : cases) {
        const ToolResult run = Make(kOptions + "book.ubk the_red_kite.jpg " + c.picture);
        EXPECT_EQ(run.status, 1) << c.picture;
        EXPECT_NE(run.errors.find(c.why), std::string::npos) << c.picture << ": " << run.errors;
        EXPECT_NE(run.errors.find("picture "), std::string::npos) << run.errors;
        EXPECT_EQ(Listing(), before) << c.picture;
    }
}

// my.sun.png would become my_sun.png, but a file with other bytes holds that name, so the copy is
// my_sun_2.png. The caption comes from the given name and stays my:sun, without the number.
// Spaces, '-' and '_' part a caption's words just as the dot does. Pages 7 and 9 come from the
// same picture and share cat.jpg, while cat.png keeps its own name because the type differs.
TEST_F(MakeToolTest, CopyBringsEveryPictureInUnderAUsableName) {
    const ToolResult run =
        Make(kOptions + "--copy book.ubk the_red_kite.jpg my.sun.png ../pics/boat-on-sea.gif "
                        "sub.dir/sun.png photo 'a house.jpg' ../pics/cat.jpg ../other/cat.png "
                        "../pics/cat.jpg");
    ASSERT_EQ(run.status, 0) << run.errors;
    // Dots in a stem become '_' (and part its words), a number is added where a name is taken, a
    // picture's name takes the type it reads as, and a picture given twice is copied once.
    EXPECT_EQ(Text(Class() / "book.ubk"),
              std::string(kHeader) + "#PAGES 9\n"
                                     "#PAGE 1\n#IMAGE the_red_kite.jpg\n#CAPTION the:red:kite\n"
                                     "#PAGE 2\n#IMAGE my_sun_2.png\n#CAPTION my:sun\n"
                                     "#PAGE 3\n#IMAGE boat-on-sea.gif\n#CAPTION boat:on:sea\n"
                                     "#PAGE 4\n#IMAGE sun.png\n#CAPTION sun\n"
                                     "#PAGE 5\n#IMAGE photo.jpg\n#CAPTION photo\n"
                                     "#PAGE 6\n#IMAGE a house.bmp\n#CAPTION a:house\n"
                                     "#PAGE 7\n#IMAGE cat.jpg\n#CAPTION cat\n"
                                     "#PAGE 8\n#IMAGE cat.png\n#CAPTION cat\n"
                                     "#PAGE 9\n#IMAGE cat.jpg\n#CAPTION cat\n");
    // The file that held the name keeps its bytes, and a copy is the same as its source byte for
    // byte.
    EXPECT_EQ(Text(Class() / "my_sun.png"), "an unrelated file that holds the name");
    EXPECT_EQ(Text(Class() / "cat.jpg"), Text(kSample / "kite.jpg"));
    const ToolResult check = RunToolIn(Class(), "check book.ubk");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "book.ubk: loaded\n") << "no warning";
}

TEST_F(MakeToolTest, AFailureLeavesNoHalfBook) {
    const std::vector<std::string> before = Listing();
    // The usable picture comes before the bad one, so there is a copy to take back. With --copy
    // the suffix does not settle the type, so the message lists all four formats, where a run
    // without it speaks only of PNG.
    const ToolResult run = Make(kOptions + "--copy book.ubk ../pics/cat.jpg fake.png");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("fake.png refused: it is not a readable BMP, GIF, JPEG or PNG"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(Listing(), before) << "the copy made before the refusal is gone again";
}

// A teacher's folder holds several pictures the reader can't take: one run names them all.
TEST_F(MakeToolTest, EveryRefusedPictureIsNamedInOneRun) {
    const std::vector<std::string> before = Listing();
    const ToolResult run =
        Make(kOptions + "--copy book.ubk ../pics/cat.jpg fake.png the_red_kite.jpg absent.png "
                        "../other/cat.png");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("picture fake.png refused: it is not a readable"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("picture absent.png refused: no such file"), std::string::npos)
        << run.errors;
    // This searches all of standard error, so any new wording with "cat" inside it, such as
    // "located", would fail here too.
    EXPECT_EQ(run.errors.find("cat"), std::string::npos) << "usable pictures are not named";
    EXPECT_EQ(Listing(), before) << "nothing is copied for a book that isn't written";
}

// Making the book again copies nothing again: a copy of the same bytes in the folder is used,
// while a file of other bytes under the name still gets a numbered name beside it.
TEST_F(MakeToolTest, MakingAgainUsesTheCopiesOfTheFirstRun) {
    // Starts with a space because it is joined directly to the book's name.
    const std::string pictures = " ../pics/cat.jpg my.sun.png ../pics/boat-on-sea.gif";
    ASSERT_EQ(Make(kOptions + "--copy book.ubk" + pictures).status, 0);
    const std::string first = Text(Class() / "book.ubk");
    const std::vector<std::string> after = Listing();
    // --force is needed because the first run left book.ubk there. my_sun.png still has other
    // bytes, so the tool must go on to my_sun_2.png, find the same bytes as my.sun.png and use it
    // instead of making my_sun_3.png.
    const ToolResult again = Make(kOptions + "--copy --force book.ubk" + pictures);
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(Text(Class() / "book.ubk"), first);
    EXPECT_EQ(Listing(), after) << "no _2 copies";
    EXPECT_NE(first.find("#IMAGE my_sun_2.png\n"), std::string::npos) << first;
    EXPECT_EQ(again.output.find("copied"), std::string::npos) << again.output;
}

TEST_F(MakeToolTest, NeverWritesOverAFileUnlessForced) {
    m_files.Write("class/book.ubk", "a book of the class's own");
    const ToolResult refused = Make(kOptions + "book.ubk the_red_kite.jpg");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("book.ubk already exists; --force writes over it"),
              std::string::npos)
        << refused.errors;
    EXPECT_EQ(Text(Class() / "book.ubk"), "a book of the class's own");

    const std::vector<std::string> before = Listing();
    EXPECT_EQ(Make(kOptions + "--force book.ubk the_red_kite.jpg").status, 0);
    // rfind from position 0 can match only at the very start, so this asks whether the new book
    // begins with the header.
    EXPECT_EQ(Text(Class() / "book.ubk").rfind(kHeader, 0), 0u);
    EXPECT_EQ(Listing(), before) << "no temporary file stays";
}

// Text that would end a line of the book is refused rather than written into it.
TEST_F(MakeToolTest, LineBreaksCannotAddLinesToTheBook) {
    const std::vector<std::string> before = Listing();
    // The doubled backslash leaves \n for the shell's printf to turn into a real line break.
    // Written as it is, the first title would add a line "#PAGES 9" to the book. The second case
    // shows that a lone carriage return counts as a line break too.
    for (const std::string& arguments :
         {std::string("--title \"$(printf 'Kite\\n#PAGES 9')\" book.ubk the_red_kite.jpg"),
          std::string("--title Kite --author \"$(printf 'A\\rB')\" book.ubk the_red_kite.jpg")}) {
        const ToolResult run = Make(arguments);
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_NE(run.errors.find("holds a line break"), std::string::npos) << run.errors;
    }
    // The picture really exists under this name, so the refusal is about the name and not about an
    // absent file. It is removed again before the listing is compared.
    fs::copy_file(kSample / "kite.jpg", Class() / "two\nlines.jpg");
    const ToolResult picture = Make("--title Kite --copy book.ubk \"$(printf 'two\\nlines.jpg')\"");
    EXPECT_EQ(picture.status, 1);
    EXPECT_NE(picture.errors.find("its name holds a line break"), std::string::npos);
    fs::remove(Class() / "two\nlines.jpg");
    EXPECT_EQ(Listing(), before);
}

// Characters that end no line of the book but break or hide its text on the page (NEL, the
// line separator, DEL) part words: in --title a blank, in a caption from a picture's name a ':'.
TEST_F(MakeToolTest, ControlCharactersInTheTitleAndNamesPartWords) {
    fs::copy_file(kSample / "kite.jpg", Class() / "red\x7Fkite.jpg");
    const ToolResult run =
        Make("--title \"$(printf 'The\\302\\205Red\\342\\200\\250Kite\\177')\" --author A "
             "--date 14/11/2001 book.ubk \"$(printf 'red\\177kite.jpg')\"");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Text(Class() / "book.ubk"), "#TITLE The Red Kite\n#AUTHOR A\n#REVDATE 14/11/2001\n"
                                          "#PAGES 1\n#PAGE 1\n#IMAGE red\x7Fkite.jpg\n"
                                          "#CAPTION red:kite\n");
}

TEST_F(MakeToolTest, AuthorAndDateDefaultsAndUsageErrors) {
    // No reader is stored yet, so the author falls back to Unknown. The date is that of the run,
    // so only its form is checked: day and month without a leading zero, as in 4/7/2001.
    EXPECT_EQ(Make("--title Kite book.ubk the_red_kite.jpg").status, 0);
    const std::string unnamed = Text(Class() / "book.ubk");
    EXPECT_TRUE(
        std::regex_search(unnamed, std::regex("^#TITLE Kite\n#AUTHOR Unknown\n"
                                              "#REVDATE [1-9][0-9]?/[1-9][0-9]?/[0-9]{4}\n")))
        << unnamed;
    // Stores the name in the test's own settings. It must run before the file is written by hand
    // below, since an ofstream creates no folders.
    ASSERT_EQ(RunToolIn(Class(), "reader Anna").status, 0);
    EXPECT_EQ(Make("--title Kite --force book.ubk the_red_kite.jpg").status, 0);
    EXPECT_NE(Text(Class() / "book.ubk").find("\n#AUTHOR Anna\n"), std::string::npos);
    // A name stored with a line break (by hand: the reader command refuses one) can't become
    // the author either.
    std::ofstream(m_files.Folder() / "config" / "Local AppWizard-Generated Applications" /
                  "Nimbrel.conf")
        << "[Software%5CDededu]\nUser%20Name=Anna\\nZo\n";
    const ToolResult twoLines = Make("--title Kite --force book.ubk the_red_kite.jpg");
    EXPECT_EQ(twoLines.status, 1);
    EXPECT_NE(twoLines.errors.find("the author holds a line break"), std::string::npos);
    // Even with --force, a refused run leaves the earlier book in place.
    EXPECT_NE(Text(Class() / "book.ubk").find("\n#AUTHOR Anna\n"), std::string::npos);

    // Usage errors give status 2, unlike the 1 of a refused picture or book: no title, no picture,
    // an unknown option, a day that does not exist, a date not in day/month/year form, and a title
    // given twice. They are found before any file is looked at: book.ubk already exists and x.jpg
    // does not, yet neither turns the status into 1.
    for (const char* arguments :
         {"book.ubk the_red_kite.jpg", "--title Kite book.ubk", "--title Kite --bogus b.ubk x.jpg",
          "--title Kite --date 31/2/2001 b.ubk the_red_kite.jpg",
          "--title Kite --date 2001-11-14 b.ubk the_red_kite.jpg",
          "--title Kite --title K b.ubk x"})
        EXPECT_EQ(Make(arguments).status, 2) << arguments;
}

} // namespace
