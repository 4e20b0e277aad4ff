// The real Make a Book dialog, shown modally offscreen and driven by its accessible names: the
// defaults it opens with, the pages it adds, moves and captions, what it saves (the same bytes
// as tovaleen-tool make --copy), the questions it asks and the errors that keep it open.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "book/Book.h"
#include "book/BookFixture.h"
#include "listen/Recording.h"
#include "narration/Narration.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Resource.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "support/ModalDriver.h"
#include "support/RunTool.h"
#include "view/MakeBookDlg.h"

namespace {

namespace fs = std::filesystem;

// The path comes from a build-time macro rather than the working folder, so the sample pictures
// are found wherever the tests are started.
const fs::path kSample = fs::path(TOVALEEN_SOURCE_DIR) / "books" / "sample";
const CRect kRoom(0, 0, 784, 459); // the reader's page area in its 800 x 600 window

// Answers message boxes and file dialogs as RecordingResponder does, and shows the Make a
// Book dialog itself for real.
class RealDialogResponder : public platform::RecordingResponder {
public:
    // Only this answer differs from the base class. Message boxes and file dialogs are still
    // answered from questionAnswer and fileAnswers, so no test waits for a person.
    int Dialog(CDialog&) override { return kRunRealDialog; }
};

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparisons need. A
// file that can't be opened gives an empty string, just as an empty file does.
std::string Text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Searches all descendants of the type asked for, so asking for a QLineEdit called "Title:" passes
// over the label with that text. The first match wins. A miss records a failure but doesn't stop
// the test, so callers must allow for null.
template <class Widget> Widget* Named(QDialog& dialog, const char* name) {
    for (Widget* widget : dialog.findChildren<Widget*>())
        if (widget->accessibleName() == name)
            return widget;
    ADD_FAILURE() << "nothing named " << name;
    return nullptr;
}

// Throws after Named has recorded the failure, because a reference can't be null. Callers can
// therefore click the result without a check of their own.
QPushButton& Button(QDialog& dialog, const char* name) {
    QPushButton* button = Named<QPushButton>(dialog, name);
    if (!button)
        throw std::runtime_error(name);
    return *button;
}

// Takes the first table found, which relies on the dialog holding a single QTableWidget.
QTableWidget& PageList(QDialog& dialog) {
    auto* list = dialog.findChild<QTableWidget*>();
    if (!list)
        throw std::runtime_error("no page list");
    return *list;
}

// Reads what the list shows, not the draft behind it. Column 0 holds file names and column 1
// captions. Each cell in the column must have an item, since item() returns null for an empty
// cell.
std::vector<std::string> Rows(QDialog& dialog, int column) {
    std::vector<std::string> rows;
    QTableWidget& list = PageList(dialog);
    for (int row = 0; row < list.rowCount(); ++row)
        rows.push_back(list.item(row, column)->text().toStdString());
    return rows;
}

class MakeBookDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // The resource tables must be in place before a test builds its dialog.
        platform::SetResources(&res::Tables());
        fs::create_directories(Pictures());
        // The copies are renamed to bring in an underscore, an inner dot and hyphens, the
        // characters that default captions and saved file names have to deal with. copy_file
        // throws if the target exists, so this needs a folder without these files.
        fs::copy_file(kSample / "kite.jpg", Pictures() / "the_red_kite.jpg");
        fs::copy_file(kSample / "sun.png", Pictures() / "my.sun.png");
        fs::copy_file(kSample / "boat.gif", Pictures() / "boat-on-sea.gif");
    }

    fs::path Pictures() const { return m_files.Folder() / "pictures"; }
    std::string Picture(const char* name) const { return (Pictures() / name).string(); }
    // The answer of the Add Pictures dialog that picks these pictures.
    CString Picked(std::initializer_list<const char*> names) const {
        // Several choices travel in one string, parted by newlines with none at the end: two names
        // give "first\nsecond", and one name gives just its path.
        std::string answer;
        for (const char* name : names)
            answer += (answer.empty() ? "" : "\n") + Picture(name);
        return CString(answer);
    }

    // The date is pinned so that field texts and saved bytes can be compared with constants on
    // whatever day the tests run.
    CBookDraft Fixed() const {
        CBookDraft draft = CBookDraft::Blank("Room Four");
        draft.m_date = "14/11/2001";
        return draft;
    }

    // Runs the dialog for real; `act` works it and must end it.
    int Run(CMakeBookDlg& dialog, std::function<void(QDialog&)> act) {
        // The responder is in force only until this function returns. The action has to be handed
        // over before DoModal, which doesn't come back until the dialog has ended.
        platform::ScopedModalResponder scope(&m_responder);
        WhenModalShows(std::move(act));
        return dialog.DoModal();
    }

    BookFiles m_files;
    // Answers in fileAnswers are used up in order, one for each file dialog, so a test must list
    // them in the order its clicks open those dialogs.
    RealDialogResponder m_responder;
};

TEST_F(MakeBookDialogTest, EveryFieldAndButtonIsFoundByItsLabel) {
    CMakeBookDlg dialog(Fixed(), kRoom, false);
    Run(dialog, [](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Make a Book");
        const std::pair<const char*, const char*> fields[] = {
            {"Title:", ""}, {"Author:", "Room Four"}, {"Date:", "14/11/2001"}};
        for (const auto& [name, text] : fields) {
            QLineEdit* field = Named<QLineEdit>(window, name);
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->text(), text) << name;
            // The label's key gives the field the focus.
            QLabel* label = nullptr;
            // Qt links a label to its field but not the field back to its label, so every label is
            // searched for the one whose buddy is this field.
            for (QLabel* candidate : window.findChildren<QLabel*>())
                if (candidate->buddy() == field)
                    label = candidate;
            ASSERT_NE(label, nullptr) << name;
        }
        EXPECT_NE(Named<QTableWidget>(window, "Pages:"), nullptr);
        for (const char* name :
             {"Add Pictures...", "Remove", "Move Up", "Move Down", "Save Book...", "Cancel"})
            EXPECT_NE(Named<QPushButton>(window, name), nullptr) << name;
        EXPECT_TRUE(Button(window, "Save Book...").isDefault());
        // focusWidget() tells which child holds the focus within the window, and doesn't need the
        // offscreen window to be the active one.
        EXPECT_EQ(window.focusWidget(), Named<QLineEdit>(window, "Title:"));
        window.reject(); // nothing changed: no question
    });
    EXPECT_TRUE(m_responder.messages.empty());
}

// Add Pictures, a caption typed in its cell, Move Up, Alt+Down and Remove, each as the list shows.
TEST_F(MakeBookDialogTest, PagesAreAddedCaptionedAndMoved) {
    m_responder.fileAnswers = {Picked({"the_red_kite.jpg", "my.sun.png", "boat-on-sea.gif"})};
    CMakeBookDlg dialog(Fixed(), kRoom, false);
    // Noted before the dialog opens, because choosing files elsewhere must not change the folder
    // that relative paths start from.
    const fs::path workingFolder = fs::current_path();
    const int result = Run(dialog, [&](QDialog& window) {
        QTest::mouseClick(&Button(window, "Add Pictures..."), Qt::LeftButton);
        EXPECT_EQ(fs::current_path(), workingFolder) << "the reader's pictures are found as before";
        EXPECT_EQ(Rows(window, 0),
                  (std::vector<std::string>{"the_red_kite.jpg", "my.sun.png", "boat-on-sea.gif"}));
        // The default caption is the file name without its extension, with underscores, hyphens
        // and inner dots turned to spaces: "my.sun.png" gives "my sun".
        EXPECT_EQ(Rows(window, 1),
                  (std::vector<std::string>{"the red kite", "my sun", "boat on sea"}));
        QTableWidget& list = PageList(window);
        EXPECT_FALSE(list.item(0, 0)->icon().isNull()) << "a thumbnail";
        // The file name is fixed once a picture is added; only the caption beside it can be typed
        // over.
        EXPECT_FALSE(list.item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(list.item(0, 1)->flags() & Qt::ItemIsEditable);
        EXPECT_NE(list.item(0, 1)->toolTip().indexOf("\":\" stays with its word"), -1);

        list.setFocus();
        // Row 1, column 1 is the caption of the second page, "my sun". F2 edits the current cell,
        // so the cell must be set first.
        list.setCurrentCell(1, 1);
        QTest::keyClick(&list, Qt::Key_F2);
        // The table creates its line edit only while a cell is being edited, so it can't be looked
        // up before F2.
        auto* editor = list.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // With the old caption selected, the typed text replaces it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, "the sun is up");
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over once the event loop runs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Rows(window, 1)[1] == "the sun is up"; }));

        QTest::mouseClick(&Button(window, "Move Up"), Qt::LeftButton);
        EXPECT_EQ(Rows(window, 1),
                  (std::vector<std::string>{"the sun is up", "the red kite", "boat on sea"}));
        EXPECT_EQ(list.currentRow(), 0) << "the moved page stays selected";
        // The moved page is still current, so the two presses carry the same page from row 0 to
        // row 1 and then to row 2, and the other two close up above it.
        QTest::keyClick(&list, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(&list, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(Rows(window, 0),
                  (std::vector<std::string>{"the_red_kite.jpg", "boat-on-sea.gif", "my.sun.png"}));
        // This removes "my.sun.png" from row 2, the last row. No row follows it, so the selection
        // falls back to row 1, the new last row.
        QTest::mouseClick(&Button(window, "Remove"), Qt::LeftButton);
        EXPECT_EQ(Rows(window, 0),
                  (std::vector<std::string>{"the_red_kite.jpg", "boat-on-sea.gif"}));
        EXPECT_EQ(list.currentRow(), 1);
        // Must be set before reject(), which asks its question at once because the draft has pages
        // now.
        m_responder.questionAnswer = IDYES;
        window.reject();
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(m_responder.messages.size(), 1u);
    EXPECT_EQ(m_responder.messages[0].text, "Discard this book?");
    EXPECT_EQ(m_responder.messages[0].type, MB_YESNO | MB_ICONQUESTION);
    // The draft can still be read after a cancel. It shows that the edits reached the data and not
    // just the table, and that the caption moved with its picture.
    const CBookDraft& draft = dialog.Draft();
    ASSERT_EQ(draft.m_pages.size(), 2u);
    EXPECT_EQ(draft.m_pages[1].caption, "boat on sea");
}

// The preview draws the page as the reader does, fitted: the same pixels as tovaleen-tool
// render --fit of a book with that page, in the reader's page area.
TEST_F(MakeBookDialogTest, ThePreviewIsThePageTheReaderDraws) {
    CBookDraft draft;
    draft.AddPictures({Picture("the_red_kite.jpg")});
    ASSERT_EQ(draft.m_pages.size(), 1u);
    // Replaces the default caption, "the red kite", so the match also proves that the preview
    // draws the draft's own caption.
    draft.m_pages[0].caption = "the kite flies";
    CPagePreview preview(kRoom);
    preview.ShowPage(&draft.m_pages[0]);
    ASSERT_NE(preview.Room(), nullptr);
    // Both images are brought to one pixel format, since QImage's comparison would otherwise tell
    // apart two images that look the same but are stored differently.
    const QImage shown = preview.Room()->Image()->convertToFormat(QImage::Format_RGB32);

    // The file parts caption words with colons where the draft uses spaces, so "the:kite:flies"
    // here is the same caption as "the kite flies" above.
    m_files.Write("pictures/kite.ubk", "#TITLE Kite\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES 1\n"
                                       "#PAGE 1\n#IMAGE the_red_kite.jpg\n"
                                       "#CAPTION the:kite:flies\n");
    const fs::path rendered = m_files.Folder() / "rendered.png";
    // The tool runs in the pictures folder because the book is named by a relative path. The size
    // given is that of kRoom, without which the two images could not match.
    const ToolResult render =
        RunToolIn(Pictures(),
                  "render kite.ubk --page 1 --fit --size 784x459 -o " + Quoted(rendered.string()));
    ASSERT_EQ(render.status, 0) << render.errors;
    const QImage expected =
        QImage(QString::fromStdString(rendered.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected) << "the preview differs from the reader's page";
    // (784 - 320) / 2 = 232 is the left edge of something 320 pixels wide centred in the page
    // area. The mask drops the alpha byte, so opaque black compares equal to 0.
    EXPECT_EQ(shown.pixel((784 - 320) / 2, 5) & 0xFFFFFF, 0u) << "the frame's corner";
}

// The preview shows the selected row's page however the selection moves: a click on a row
// (which Qt makes current before it selects it), the keys, and back again.
TEST_F(MakeBookDialogTest, ThePreviewFollowsTheSelection) {
    m_responder.fileAnswers = {Picked({"the_red_kite.jpg", "my.sun.png", "boat-on-sea.gif"})};
    CMakeBookDlg dialog(Fixed(), kRoom, false);
    // Each page alone, as the preview draws it.
    std::vector<QImage> pages;
    Run(dialog, [&](QDialog& window) {
        QTest::mouseClick(&Button(window, "Add Pictures..."), Qt::LeftButton);
        for (const DraftPage& page : dialog.Draft().m_pages) {
            CPagePreview alone(kRoom);
            alone.ShowPage(&page);
            // A deep copy is needed, because the preview that owns the image is destroyed at the
            // end of each pass.
            pages.push_back(alone.Room()->Image()->copy());
        }
        ASSERT_EQ(pages.size(), 3u);
        // If the first and third pages looked alike, a preview stuck on one of them could still
        // pass the steps below.
        ASSERT_FALSE(pages[0] == pages[2]);
        QTableWidget& list = PageList(window);
        auto click = [&](int row) {
            // The row is captured by value because the click runs later, from the table of steps,
            // when the argument of the outer function is gone.
            return [&list, row] {
                // Item rectangles are in the viewport's coordinates and the viewport takes the
                // mouse events, so the click goes there and not to the table itself.
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                                  list.visualItemRect(list.item(row, 0)).center());
            };
        };
        auto key = [&list](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            return [&list, key, modifiers] { QTest::keyClick(&list, key, modifiers); };
        };
        // The steps build on each other: Down expects row 1 only because the click before it left
        // row 0 current. A step put in or taken out may change the rows expected after it.
        const struct {
            const char* step;
            std::function<void()> act;
            int row;
        } steps[] = {
            {"click the third row", click(2), 2},
            {"click the second row", click(1), 1},
            {"click the first row", click(0), 0},
            {"Down", key(Qt::Key_Down), 1},
            {"Ctrl+End", key(Qt::Key_End, Qt::ControlModifier), 2},
            {"Ctrl+Home", key(Qt::Key_Home, Qt::ControlModifier), 0},
            {"click the third row again", click(2), 2},
        };
        list.setFocus();
        for (const auto& step : steps) {
            step.act();
            // The current row is checked before the image, so a selection that went astray isn't
            // reported as a wrong preview.
            ASSERT_EQ(list.currentRow(), step.row) << step.step;
            ASSERT_NE(dialog.Preview()->Room(), nullptr) << step.step;
            EXPECT_TRUE(*dialog.Preview()->Room()->Image() == pages[static_cast<size_t>(step.row)])
                << step.step << ": the preview shows another page";
        }
        m_responder.questionAnswer = IDYES;
        window.reject();
    });
}

// Add Pictures starts in the user's pictures folder, as the desktop's user folders name it.
TEST_F(MakeBookDialogTest, AddPicturesStartsInThePicturesFolder) {
    struct Asking : RealDialogResponder {
        int FileDialog(const CFileDialog& dialog, CString& name) override {
            // The folder is noted before the base class answers. A null pointer becomes "(none)",
            // since a std::string can't be made from null.
            startedIn = dialog.m_ofn.lpstrInitialDir ? dialog.m_ofn.lpstrInitialDir : "(none)";
            return RealDialogResponder::FileDialog(dialog, name);
        }
        std::string startedIn;
    } asking;
    const fs::path home = m_files.Folder() / "home";
    // A folder name other than the usual "Pictures" shows that the setting is read and not a fixed
    // name assumed.
    fs::create_directories(home / "Bilder");
    fs::create_directories(m_files.Folder() / "config");
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the dialog looks for it.
    std::ofstream(m_files.Folder() / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const char* const names[] = {"HOME", "XDG_CONFIG_HOME"};
    // The old values are copied, as setenv may make a pointer from getenv invalid. The optional
    // keeps a variable that was unset apart from one set to an empty text.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names)
        saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name))
                                          : std::nullopt);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_files.Folder() / "config").c_str(), 1);
    {
        // Installed by hand instead of through Run, which would put m_responder in place and leave
        // the starting folder unrecorded.
        platform::ScopedModalResponder scope(&asking);
        CMakeBookDlg dialog(Fixed(), kRoom, false);
        WhenModalShows([&](QDialog& window) {
            QTest::mouseClick(&Button(window, "Add Pictures..."), Qt::LeftButton);
            window.reject();
        });
        dialog.DoModal();
    }
    // Restores the environment before the check, so a failure can't leak these values into later
    // tests. A variable that was unset before is unset again, not left empty.
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] ? ::setenv(names[i], saved[i]->c_str(), 1) : ::unsetenv(names[i]);
    EXPECT_EQ(asking.startedIn, (home / "Bilder").string());
}

// The same pictures and captions give the same bytes from the dialog as from make --copy: the
// book and every copy beside it.
TEST_F(MakeBookDialogTest, SavedBookIsByteForByteWhatMakeCopyWrites) {
    const fs::path byDialog = m_files.Folder() / "dialog" / "Our Kite Day.ubk";
    const fs::path byTool = m_files.Folder() / "tool" / "Our Kite Day.ubk";
    // Only the tool's folder is made here, because the tool is started in it. The dialog has to
    // make its own folder when it saves.
    fs::create_directories(byTool.parent_path());
    // The first answer serves Add Pictures and the second Save Book, in the order of the clicks
    // below.
    m_responder.fileAnswers = {Picked({"the_red_kite.jpg", "my.sun.png", "boat-on-sea.gif"}),
                               CString(byDialog.string())};
    CMakeBookDlg dialog(Fixed(), kRoom, false);
    // The action doesn't close the window itself: a successful save ends the dialog with IDOK. Any
    // other result prints the first message, which tells why the save was refused.
    const int result = Run(dialog, [&](QDialog& window) {
        QTest::keyClicks(Named<QLineEdit>(window, "Title:"), "Our Kite Day");
        QTest::mouseClick(&Button(window, "Add Pictures..."), Qt::LeftButton);
        QTest::mouseClick(&Button(window, "Save Book..."), Qt::LeftButton);
    });
    ASSERT_EQ(result, IDOK) << (m_responder.messages.empty() ? ""
                                                             : m_responder.messages[0].text.str());
    EXPECT_EQ(dialog.m_strSaved, byDialog.string());
    // Title, author, date and picture order must all match those given to the dialog, or the bytes
    // would differ for reasons unrelated to saving.
    const ToolResult make =
        RunToolIn(byTool.parent_path(),
                  "make --copy --title 'Our Kite Day' --author 'Room Four' --date 14/11/2001 "
                  "'Our Kite Day.ubk' " +
                      Quoted(Picture("the_red_kite.jpg")) + " " + Quoted(Picture("my.sun.png")) +
                      " " + Quoted(Picture("boat-on-sea.gif")));
    ASSERT_EQ(make.status, 0) << make.errors;
    // The default caption "my sun" is written with a colon between its words.
    EXPECT_NE(Text(byDialog).find("#CAPTION my:sun\n"), std::string::npos) << Text(byDialog);
    // The third name differs from its source: "my.sun.png" is copied as "my_sun.png", so the inner
    // dot is replaced in the copy's name too.
    for (const char* file :
         {"Our Kite Day.ubk", "the_red_kite.jpg", "my_sun.png", "boat-on-sea.gif"})
        EXPECT_EQ(Text(byDialog.parent_path() / file), Text(byTool.parent_path() / file)) << file;
    // Comparing the full listings catches an extra file that just one side wrote, which the fixed
    // list of names above would miss.
    std::vector<std::string> dialogFiles, toolFiles;
    for (const auto& entry : fs::directory_iterator(byDialog.parent_path()))
        dialogFiles.push_back(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(byTool.parent_path()))
        toolFiles.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so both lists are sorted before they are compared.
    std::sort(dialogFiles.begin(), dialogFiles.end());
    std::sort(toolFiles.begin(), toolFiles.end());
    EXPECT_EQ(dialogFiles, toolFiles);
}

// A picture that vanished, a folder that can't be made, a date that is no day: one message
// each, nothing left behind, and the dialog stays open with the work in it.
TEST_F(MakeBookDialogTest, FailedSavesLeaveNothingAndKeepTheWork) {
    // A plain file where a folder is needed makes creation fail whatever the user's rights, so the
    // test works for an administrator as well.
    m_files.Write("a-file", "not a folder");
    const fs::path unmakeable = m_files.Folder() / "a-file" / "Kite" / "Kite.ubk";
    // Neither "Books" nor "Books/Kite" exists yet, so this save has folders of its own to clear
    // away when the picture fails.
    const fs::path shelf = m_files.Folder() / "Books" / "Kite" / "Kite.ubk";
    m_responder.fileAnswers = {Picked({"the_red_kite.jpg", "boat-on-sea.gif"}),
                               CString(unmakeable.string()), CString(shelf.string())};
    CMakeBookDlg dialog(Fixed(), kRoom, false);
    const int result = Run(dialog, [&](QDialog& window) {
        QTest::keyClicks(Named<QLineEdit>(window, "Title:"), "Kite");
        QTest::mouseClick(&Button(window, "Add Pictures..."), Qt::LeftButton);
        // Deleted after it was added, so its row is in the list and only the save can find it
        // missing.
        fs::remove(Pictures() / "boat-on-sea.gif");
        QTest::mouseClick(&Button(window, "Save Book..."), Qt::LeftButton); // the folder
        QTest::mouseClick(&Button(window, "Save Book..."), Qt::LeftButton); // the picture
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(Rows(window, 0).size(), 2u) << "the pages are still there";
        QLineEdit* date = Named<QLineEdit>(window, "Date:");
        // Has the right form but names no day, as February has at most 29.
        date->setText("31/2/2001");
        QTest::mouseClick(&Button(window, "Save Book..."), Qt::LeftButton);
        EXPECT_TRUE(window.isVisible());
        m_responder.questionAnswer = IDNO;
        window.reject(); // "Discard this book?" No: it stays open
        EXPECT_TRUE(window.isVisible());
        m_responder.questionAnswer = IDYES;
        window.reject();
    });
    EXPECT_EQ(result, IDCANCEL);
    // In order: the folder, the missing picture, the date, then the discard question twice,
    // answered No and then Yes.
    ASSERT_EQ(m_responder.messages.size(), 5u);
    EXPECT_NE(m_responder.messages[0].text.Find("Can't make the folder"), -1)
        << m_responder.messages[0].text.str();
    EXPECT_NE(m_responder.messages[1].text.Find("boat-on-sea.gif refused: no such file"), -1)
        << m_responder.messages[1].text.str();
    EXPECT_NE(m_responder.messages[2].text.Find("D/M/YYYY"), -1);
    EXPECT_EQ(m_responder.messages[3].text, "Discard this book?");
    // One dialog for the pictures and one for each of the first two saves make three; the save
    // with the bad date opened none.
    EXPECT_EQ(m_responder.fileDialogsShown, 3) << "the date is checked before asking where";
    EXPECT_FALSE(fs::exists(m_files.Folder() / "Books")) << "the folder made is gone again";
    // A save that had begun copying beside the originals would leave a numbered name like this
    // one.
    EXPECT_FALSE(fs::exists(Pictures() / "the_red_kite_2.jpg"));
    EXPECT_EQ(Text(m_files.Folder() / "a-file"), "not a folder");
}

// Once per dialog, a picture larger than the page brings the offer to fit pictures.
TEST_F(MakeBookDialogTest, APictureLargerThanThePageOffersFitPicturesOnce) {
    const CRect small(0, 0, 300, 180);
    m_responder.fileAnswers = {Picked({"the_red_kite.jpg"}), Picked({"my.sun.png"})};
    // The same Yes accepts the offer to fit and later lets the dialog close.
    m_responder.questionAnswer = IDYES;
    CMakeBookDlg dialog(Fixed(), small, false);
    Run(dialog, [&](QDialog& window) {
        QTest::mouseClick(&Button(window, "Add Pictures..."), Qt::LeftButton);
        QTest::mouseClick(&Button(window, "Add Pictures..."), Qt::LeftButton);
        window.reject();
    });
    ASSERT_GE(m_responder.messages.size(), 1u);
    EXPECT_EQ(m_responder.messages[0].text,
              "This picture is larger than the page. Show pictures fitted to the window?");
    EXPECT_EQ(m_responder.messages[1].text, "Discard this book?") << "asked once only";
    // The accepted offer stays readable after a cancel, so the caller can act on it although no
    // book was saved.
    EXPECT_TRUE(dialog.m_bTurnFitOn);

    // Nothing to offer while the reader fits pictures already, nor for a picture that fits.
    for (const auto& [room, fitting] : {std::pair{small, true}, std::pair{kRoom, false}}) {
        // A new responder for each case starts with no messages, so the count of one below proves
        // that the discard question was the only one.
        RealDialogResponder quiet;
        quiet.fileAnswers = {Picked({"the_red_kite.jpg"})};
        platform::ScopedModalResponder scope(&quiet);
        CMakeBookDlg again(Fixed(), room, fitting);
        WhenModalShows([&](QDialog& window) {
            QTest::mouseClick(&Button(window, "Add Pictures..."), Qt::LeftButton);
            window.reject();
        });
        again.DoModal();
        ASSERT_EQ(quiet.messages.size(), 1u);
        EXPECT_EQ(quiet.messages[0].text, "Discard this book?");
    }
}

// Started from the open book: its default is a new name beside it, and writing over it asks.
TEST_F(MakeBookDialogTest, SavingOverTheOpenBookAsksFirst) {
    const std::string book =
        m_files.Write("pictures/kite.ubk", "#TITLE The Red Kite\n#AUTHOR Room Four\n"
                                           "#REVDATE 14/11/2001\n#PAGES 1\n#PAGE 1\n"
                                           "#IMAGE the_red_kite.jpg\n#CAPTION The:red:kite\n");
    Book loaded;
    {
        // Loading has its own responder, so a message shown then isn't counted among the dialog's.
        platform::RecordingResponder quiet;
        platform::ScopedModalResponder scope(&quiet);
        ASSERT_EQ(loaded.Load(CString(book)), 1);
    }
    CMakeBookDlg dialog(CBookDraft::FromBook(loaded), kRoom, false, CString(book));
    // The same path twice: once for the save that is refused at the question, once for the one
    // that goes ahead.
    m_responder.fileAnswers = {CString(book), CString(book)};
    m_responder.questionAnswer = IDNO;
    const int result = Run(dialog, [&](QDialog& window) {
        EXPECT_EQ(Named<QLineEdit>(window, "Title:")->text(), "The Red Kite");
        EXPECT_EQ(Rows(window, 1), std::vector<std::string>{"The red kite"});
        EXPECT_EQ(dialog.DefaultBookPath(), (Pictures() / "The Red Kite.ubk").string());
        Named<QLineEdit>(window, "Title:")->setText("kite");
        // The title "kite" would give "kite.ubk", the very book that is open, so a number is added
        // to the name.
        EXPECT_EQ(dialog.DefaultBookPath(), (Pictures() / "kite 2.ubk").string())
            << "never the open book itself";
        QTest::mouseClick(&Button(window, "Save Book..."), Qt::LeftButton); // No
        EXPECT_TRUE(window.isVisible());
        m_responder.questionAnswer = IDYES;
        QTest::mouseClick(&Button(window, "Save Book..."), Qt::LeftButton); // Yes
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(m_responder.messages.size(), 2u);
    // The question names the open book by the title it was loaded with, not by "kite", which is in
    // the field by then.
    EXPECT_EQ(m_responder.messages[0].text, "Replace The Red Kite?");
    // The new title is written, while the caption goes from colons to spaces in the draft and back
    // to colons unchanged.
    EXPECT_EQ(Text(book), "#TITLE kite\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 1\n"
                          "#PAGE 1\n#IMAGE the_red_kite.jpg\n#CAPTION The:red:kite\n");
}

// Saved under a new name, the open book's narration comes along, each page's with its caption.
TEST_F(MakeBookDialogTest, SavedUnderANewNameTheOpenBooksNarrationComesAlong) {
    const std::string book = m_files.Write(
        "pictures/kite.ubk", "#TITLE The Red Kite\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n"
                             "#PAGES 2\n#PAGE 1\n#IMAGE the_red_kite.jpg\n#CAPTION The:red:kite\n"
                             "#PAGE 2\n#IMAGE boat-on-sea.gif\n#CAPTION A:boat\n");
    const std::vector<std::string> kite{"The", "red", "kite"};
    const fs::path voice = m_files.Folder() / "voice.flac";
    // One second of silence, a full sample rate's worth of zeros, agrees with the length of 1.0
    // passed to SavePage and holds all three word times.
    ASSERT_TRUE(
        listen::WriteFlac(voice.string(), {std::vector<int16_t>(listen::kSampleRate, 0)}).ok());
    ASSERT_TRUE(narration::SavePage(book, 1, voice, 1.0,
                                    {{"The", 0.1, 0.3}, {"red", 0.3, 0.5}, {"kite", 0.6, 0.9}})
                    .ok());
    Book loaded;
    {
        platform::RecordingResponder quiet;
        platform::ScopedModalResponder scope(&quiet);
        // The result is 1 for this book of two pages as well, so it marks success and isn't a page
        // count.
        ASSERT_EQ(loaded.Load(CString(book)), 1);
    }
    CMakeBookDlg dialog(CBookDraft::FromBook(loaded), kRoom, false, CString(book));
    const fs::path moved = Pictures() / "moved.ubk";
    m_responder.fileAnswers = {CString(moved.string())};
    const int result = Run(dialog, [&](QDialog& window) {
        // Page 1 moves to place 2, so narration carried over by page number alone would end up
        // with the wrong caption.
        PageList(window).selectRow(0);
        QTest::mouseClick(&Button(window, "Move Down"), Qt::LeftButton);
        QTest::mouseClick(&Button(window, "Save Book..."), Qt::LeftButton);
    });
    ASSERT_EQ(result, IDOK);
    const narration::LoadedPage taken = narration::LoadPage(moved, 2, kite);
    ASSERT_EQ(taken.state, narration::PageState::Narrated) << taken.reason;
    // Word 2 is "kite", stored from 0.6 seconds: the times came along unchanged, not just the fact
    // that the page is narrated.
    EXPECT_DOUBLE_EQ(taken.audio.words[2].start, 0.6);
    // Page 1 of the new book is now the boat, which had no narration and must not have gained any.
    EXPECT_EQ(narration::NarratedPages(moved), std::vector<int>{2});
    EXPECT_EQ(narration::LoadPage(book, 1, kite).state, narration::PageState::Narrated)
        << "the open book keeps its own";
}

} // namespace
