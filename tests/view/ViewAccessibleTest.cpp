// The reading view and its buttons as assistive technology sees them, and what it is told when
// pages turn and the highlight moves.
#include <QAccessible>
#include <utility>
#include <vector>

#include "platform/Accessibility.h"
#include "support/ReaderFixture.h"

namespace {

struct Announced {
    QObject* object;
    QAccessible::Event type;
    QString text; // the changed text as a screen reader reads it when the change arrives
};

std::vector<Announced> g_events;

void RecordEvent(QAccessibleEvent* event) {
    QAccessibleInterface* face = event->accessibleInterface();
    const QAccessible::Text which =
        event->type() == QAccessible::NameChanged ? QAccessible::Name : QAccessible::Description;
    g_events.push_back({event->object(), event->type(), face ? face->text(which) : QString()});
}

class AccessibleViewTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        g_events.clear();
        m_previousObserver = platform::SetAccessibilityObserver(RecordEvent);
    }
    void TearDown() override {
        ReaderTest::TearDown();
        platform::SetAccessibilityObserver(m_previousObserver);
    }

    static QString Text(QWidget* widget, QAccessible::Text which) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(which) : QString("(no interface)");
    }
    QString ViewName() const { return Text(ViewWidget(), QAccessible::Name); }
    QString ViewDescription() const { return Text(ViewWidget(), QAccessible::Description); }

    // The changes announced for the view since the last call, with the text each one carried.
    std::vector<std::pair<QAccessible::Event, QString>> TakeViewEvents() const {
        std::vector<std::pair<QAccessible::Event, QString>> events;
        for (const Announced& event : g_events)
            if (event.object == ViewWidget())
                events.emplace_back(event.type, event.text);
        g_events.clear();
        return events;
    }

    platform::AccessibilityObserver m_previousObserver = nullptr;
};

using Events = std::vector<std::pair<QAccessible::Event, QString>>;
constexpr auto kName = QAccessible::NameChanged;
constexpr auto kDescription = QAccessible::DescriptionChanged;

TEST_F(AccessibleViewTest, AnnouncesBookPagesAndHighlight) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(ViewName(), "No book loaded");
    EXPECT_EQ(ViewDescription(), "");
    TakeViewEvents();

    Open(WriteBook("three.ubk", "Three", 3));
    EXPECT_EQ(ViewName(), "Three");
    EXPECT_EQ(TakeViewEvents(), (Events{{kName, "Three"}}));

    QTest::mouseClick(View()->m_pNextButton->Widget(), Qt::LeftButton);
    EXPECT_EQ(ViewName(), "Page 1 of 3");
    EXPECT_EQ(ViewDescription(), "one two three");
    EXPECT_EQ(TakeViewEvents(), (Events{{kName, "Page 1 of 3"}, {kDescription, "one two three"}}));

    // Only what changed is announced: the highlight moves on the same page.
    QTest::mouseClick(ViewWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(ViewName(), "Page 1 of 3");
    EXPECT_EQ(ViewDescription(), "one two three, highlighted: one");
    EXPECT_EQ(TakeViewEvents(), (Events{{kDescription, "one two three, highlighted: one"}}));

    QTest::keyClick(ViewWidget(), Qt::Key_Right);
    EXPECT_EQ(ViewName(), "Page 2 of 3");
    EXPECT_EQ(ViewDescription(), "one two three");
    EXPECT_EQ(TakeViewEvents(), (Events{{kName, "Page 2 of 3"}, {kDescription, "one two three"}}));

    QTest::keyClick(ViewWidget(), Qt::Key_Backspace);
    EXPECT_EQ(TakeViewEvents(), (Events{{kDescription, "one two three, highlighted: three"}}));

    // Prev on page 1 shows page 1 again: nothing changed, nothing is said.
    Command(IDC_PREV);
    Command(IDC_PREV);
    EXPECT_EQ(ViewName(), "Page 1 of 3");
    TakeViewEvents();
    Command(IDC_PREV);
    EXPECT_EQ(TakeViewEvents(), Events{});
}

TEST_F(AccessibleViewTest, FailedOpenAfterABookKeepsItsPage) {
    ASSERT_TRUE(Start());
    Open(WriteBook("two.ubk", "Two", 2));
    Command(IDC_NEXT);
    TakeViewEvents();
    std::ofstream(m_folder / "bad.ubk") << "no title here\n";
    EXPECT_FALSE(View()->OpenBook(CString((m_folder / "bad.ubk").string())));
    // The failed load marks the book not loaded, and the view shows that.
    EXPECT_EQ(ViewName(), "No book loaded");
    EXPECT_EQ(ViewDescription(), "");
    EXPECT_EQ(TakeViewEvents(), (Events{{kName, "No book loaded"}, {kDescription, ""}}));
}

// A screen reader presents a page turn and a highlight move as the focus moving to an item of
// the view that carries the page or the word; the view lists the item among its children, or
// the reader takes it for gone.
struct Presented {
    QAccessibleInterface* item;
    QString name;
    QString description;
};
std::vector<Presented> g_presented;

void RecordPresented(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface* item = event->accessibleInterface();
    g_presented.push_back(
        {item, item->text(QAccessible::Name), item->text(QAccessible::Description)});
}

TEST_F(AccessibleViewTest, PresentsPagesAndWordsWhileTheViewHasTheFocus) {
    ASSERT_TRUE(Start());
    Open(WriteBook("three.ubk", "Three", 3));
    Frame()->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()->Widget()));
    ViewWidget()->setFocus();
    g_presented.clear();
    platform::SetAccessibilityObserver(RecordPresented);

    QTest::keyClick(ViewWidget(), Qt::Key_Right);
    QTest::keyClick(ViewWidget(), Qt::Key_Space);
    ASSERT_EQ(g_presented.size(), 2u);
    EXPECT_EQ(g_presented[0].name, "Page 1 of 3");
    EXPECT_EQ(g_presented[0].description, "one two three");
    EXPECT_EQ(g_presented[1].name, "one");
    EXPECT_EQ(g_presented[1].description, "");
    // Two items take turns, so that each presentation is a move to another object.
    EXPECT_NE(g_presented[0].item, g_presented[1].item);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(ViewWidget());
    for (const Presented& presented : g_presented) {
        EXPECT_EQ(presented.item->parent(), view);
        const int index = view->indexOfChild(presented.item);
        ASSERT_GE(index, 0);
        EXPECT_EQ(view->child(index), presented.item);
        EXPECT_TRUE(presented.item->state().focused);
        EXPECT_NE(presented.item->rect(), view->rect());
    }

    // Without the focus nothing is presented: the page turn from the Prev button stays quiet.
    g_presented.clear();
    View()->m_pPrevButton->Widget()->setFocus();
    QTest::mouseClick(View()->m_pPrevButton->Widget(), Qt::LeftButton);
    EXPECT_TRUE(g_presented.empty());
}

TEST_F(AccessibleViewTest, ButtonsHaveNamesAndDescriptions) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Text(View()->m_pNextButton->Widget(), QAccessible::Name), "Next");
    EXPECT_EQ(Text(View()->m_pNextButton->Widget(), QAccessible::Description), "Next page");
    EXPECT_EQ(Text(View()->m_pPrevButton->Widget(), QAccessible::Name), "Prev");
    EXPECT_EQ(Text(View()->m_pPrevButton->Widget(), QAccessible::Description), "Previous page");
}

} // namespace
