// View, Larger Text, Smaller Text and Normal Text, and View, Full Screen, in the reader.
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include <fstream>
#include <sstream>

#include "platform/Settings.h"
#include "reading/ReadingRecord.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "support/ReaderFixture.h"

namespace {

constexpr const char* kSection = settings::kSettingsSection;

// A new CSettings is opened for the call, so the answer is what the store holds and not a copy the
// running reader keeps. An entry that isn't there gives -1, which tells "never stored" apart from
// a stored 0.
int Stored(const char* entry) {
    return CSettings(kSettingsRegistryKey, kSettingsApplication).GetProfileInt(kSection, entry, -1);
}

// Call this before Start(): the tests use it to lay down what an earlier session would have left,
// and the reader reads it as it starts.
void Store(const char* entry, int value) {
    CSettings(kSettingsRegistryKey, kSettingsApplication).WriteProfileInt(kSection, entry, value);
}

class ScaleTest : public ReaderTest {
protected:
    // The cast gives null unless the frame's widget is a QMainWindow; the tests count on it being
    // one.
    QMainWindow* Window() const { return qobject_cast<QMainWindow*>(Frame()->Widget()); }

    // The key goes where the reader's keys go: to the view, through the frame's accelerators.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(ViewWidget(), key, modifiers);
    }

    // Which of Larger, Smaller and Normal Text are enabled.
    std::vector<bool> Enabled() {
        // An action reports the state last set on it, so the commands' states are brought up to
        // date before they are read.
        Frame()->UpdateCommandStates();
        return {Action(ID_VIEW_LARGER_TEXT)->isEnabled(), Action(ID_VIEW_SMALLER_TEXT)->isEnabled(),
                Action(ID_VIEW_NORMAL_TEXT)->isEnabled()};
    }
};

TEST_F(ScaleTest, TextSizeStepsThroughItsSizesAndIsStored) {
    ASSERT_TRUE(Start());
    Open(WriteBook("three.ubk", "Three", 3));
    const struct {
        UINT id;
        const char* status;
        const char* tooltip;
    } items[] = {
        {ID_VIEW_LARGER_TEXT, "Show the page's words larger", "Larger Text"},
        {ID_VIEW_SMALLER_TEXT, "Show the page's words smaller", "Smaller Text"},
        {ID_VIEW_NORMAL_TEXT, "Show the page's words at their normal size", "Normal Text"},
    };
    for (const auto& item : items) {
        EXPECT_EQ(Action(item.id)->statusTip(), item.status);
        EXPECT_EQ(Action(item.id)->toolTip(), item.tooltip);
    }
    // The design's metrics at 100 %: 42-point "Arial" is 63 pixels high.
    EXPECT_EQ(View()->Layout().TextSize(), 100);
    EXPECT_EQ(View()->Layout().Large().tmHeight, 63);
    // 100 % is the smallest size as well as the normal one, so Larger Text alone has something to
    // do.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Stored(settings::kTextSize.name), -1) << "nothing is stored until the reader chooses";

    int lineHeight = View()->Layout().Large().tmHeight;
    // Every step must make the line strictly higher than the step before, beginning from the 63
    // pixels at 100 %. A size that was stored but never reached the fonts would fail here.
    for (int expected : {125, 150, 200, 300}) {
        // On many keyboards "+" is typed with Shift, so the key comes with both modifiers.
        Key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(View()->Layout().TextSize(), expected);
        EXPECT_EQ(Stored(settings::kTextSize.name), expected);
        EXPECT_GT(View()->Layout().Large().tmHeight, lineHeight) << expected;
        lineHeight = View()->Layout().Large().tmHeight;
    }
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true}));
    Key(Qt::Key_Equal, Qt::ControlModifier); // Ctrl and "=" is Ctrl++ too: the largest stays
    EXPECT_EQ(View()->Layout().TextSize(), 300);
    // Steps go along the list of sizes, not by a fixed amount: from 300 the next one down is 200.
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(View()->Layout().TextSize(), 200);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(View()->Layout().TextSize(), 100);
    EXPECT_EQ(View()->Layout().Large().tmHeight, 63);
    // Going back to normal stores 100 and doesn't take the entry away, which would read as -1.
    EXPECT_EQ(Stored(settings::kTextSize.name), 100);
    // The page shown stays, and the reading goes on as before.
    EXPECT_EQ(View()->m_nPage, -1);
}

TEST_F(ScaleTest, StoredTextSizeIsReadAtStartUpAndAnUnknownOneIsNormal) {
    // Pairs of the stored size and the one shown. 175 lies between the sizes 150 and 200 but is
    // rounded to neither: a number that is not in the list gives 100, as do 0 and -5.
    const std::pair<int, int> cases[] = {{150, 150}, {300, 300}, {175, 100}, {0, 100}, {-5, 100}};
    for (const auto& [stored, shown] : cases) {
        Store(settings::kTextSize.name, stored);
        ASSERT_TRUE(Start());
        EXPECT_EQ(View()->Layout().TextSize(), shown) << stored;
        // The next round needs a reader started afresh, since the stored size is read at start-up.
        Close();
    }
}

TEST_F(ScaleTest, FullScreenHidesEverythingButThePageAndEscapeGivesItAllBack) {
    ASSERT_TRUE(Start());
    QAction* fullScreen = Action(ID_VIEW_FULL_SCREEN);
    EXPECT_EQ(fullScreen->statusTip(), "Show the page on the whole screen");
    EXPECT_EQ(fullScreen->toolTip(), "Full Screen");
    EXPECT_FALSE(fullScreen->isChecked());
    // The reader has hidden the status bar: it stays hidden after full screen.
    Command(ID_VIEW_STATUS_BAR);
    // Taken after the status bar is hidden, so that it is the very state both rounds have to come
    // back to.
    const QRect before = Window()->geometry();

    // The first round leaves with Escape and the second with F11, which both enters and leaves.
    // The second round also enters from a window that was already restored once.
    for (Qt::Key leave : {Qt::Key_Escape, Qt::Key_F11}) {
        Key(Qt::Key_F11);
        EXPECT_TRUE(Frame()->IsFullScreen());
        EXPECT_TRUE(View()->Layout().FullScreen());
        EXPECT_TRUE(Window()->isFullScreen());
        // isHidden() asks whether the widget itself was hidden; isVisible() would also be false
        // when merely a parent isn't shown.
        EXPECT_TRUE(Window()->menuBar()->isHidden());
        EXPECT_TRUE(Frame()->m_wndToolBar.Widget()->isHidden());
        EXPECT_TRUE(Frame()->m_wndStatusBar.Widget()->isHidden());
        // The choice is stored on entering, without waiting for the reader to close.
        EXPECT_EQ(Stored(settings::kFullScreen.name), 1);
        Frame()->UpdateCommandStates();
        EXPECT_TRUE(fullScreen->isChecked());

        Key(leave);
        EXPECT_FALSE(Frame()->IsFullScreen());
        EXPECT_FALSE(View()->Layout().FullScreen());
        EXPECT_FALSE(Window()->isFullScreen());
        EXPECT_FALSE(Window()->menuBar()->isHidden());
        EXPECT_FALSE(Frame()->m_wndToolBar.Widget()->isHidden());
        EXPECT_TRUE(Frame()->m_wndStatusBar.Widget()->isHidden());
        EXPECT_EQ(Window()->geometry(), before);
        EXPECT_EQ(Stored(settings::kFullScreen.name), 0);
    }
    // Escape in the window changes nothing.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Frame()->IsFullScreen());
}

TEST_F(ScaleTest, MaximisedWindowIsMaximisedAgainAfterFullScreen) {
    ASSERT_TRUE(Start());
    Window()->showMaximized();
    Key(Qt::Key_F11);
    EXPECT_TRUE(Window()->isFullScreen());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Window()->isFullScreen());
    // The window state from before full screen comes back, not just a normal window.
    EXPECT_TRUE(Window()->isMaximized());
}

// The reading record sees the same pages and words at every scale: changing the scale writes
// no row.
TEST_F(ScaleTest, ScalingWritesNoRowOfTheReadingRecord) {
    Store(settings::kRecord.name, 1);
    ASSERT_TRUE(Start());
    const std::string book = WriteBook("three.ubk", "Three", 3);
    Open(book);
    Command(IDC_NEXT);
    // Reads the file anew at each call. A file that can't be opened gives an empty text.
    auto record = [&] {
        std::ifstream in(std::filesystem::path(book).parent_path() / readingrecord::kFileName);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string before = record();
    // A page row has to be there first: if nothing were recorded at all, two empty texts would be
    // equal below and prove nothing.
    ASSERT_NE(before.find(",page\n"), std::string::npos);
    // The order makes each command change something: full screen on, 100 to 125, full screen off,
    // 125 to 100, 100 to 125, and back to 100.
    for (UINT id : {ID_VIEW_FULL_SCREEN, ID_VIEW_LARGER_TEXT, ID_VIEW_FULL_SCREEN,
                    ID_VIEW_SMALLER_TEXT, ID_VIEW_LARGER_TEXT, ID_VIEW_NORMAL_TEXT})
        Command(id);
    EXPECT_EQ(record(), before);
}

TEST_F(ScaleTest, StoredFullScreenIsReadAtStartUp) {
    Store(settings::kFullScreen.name, 1);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->IsFullScreen());
    EXPECT_TRUE(View()->Layout().FullScreen());
    EXPECT_TRUE(Window()->menuBar()->isHidden());
}

} // namespace
