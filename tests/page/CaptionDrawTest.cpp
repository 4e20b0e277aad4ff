#include <QPainter>
#include <gtest/gtest.h>

#include "DrawFixture.h"
#include "page/PageCaption.h"

namespace {

constexpr int kCaptionTop = 100;
constexpr int kWordHeight = 30;      // 20-point "Arial"
constexpr int kHighlightHeight = 42; // 28-point "Arial"

// Where the caption's words must go: slot edges from the 28-point widths with a blank.
struct Layout {
    Layout(Client& client, const CPageCaption& caption, int width) {
        edges.push_back(0);
        for (int i = 0; i < caption.m_nWords; ++i)
            edges.push_back(edges.back() + client.Width(caption.m_words[i] + " ", 280));
        left = (width - edges.back()) / 2;
    }
    QRect Slot(int i, int top, int height) const {
        return QRect(left + edges[i], top, edges[i + 1] - edges[i], height);
    }
    std::vector<int> edges;
    int left;
};

QImage DrawCaption(const CPageCaption& caption, int width, int highlight,
                   const TEXTMETRIC* small = nullptr, const TEXTMETRIC* large = nullptr) {
    Client client(width);
    CPageCaption shown = caption;
    shown.m_nHighlight = highlight;
    shown.Draw(&client.dc, kCaptionTop, width, small ? small : &client.small,
               large ? large : &client.large);
    return client.image;
}

} // namespace

TEST(CaptionDraw, WordsAreCentredInTheirSlotsOnACentredLine) {
    const CPageCaption caption(CString("The:kite:flew"));
    Client client(640);
    const Layout layout(client, caption, 640);
    caption.Draw(&client.dc, kCaptionTop, 640, &client.small, &client.large);
    for (int i = 0; i < caption.m_nWords; ++i) {
        const int slotWidth = layout.edges[i + 1] - layout.edges[i];
        const int wordWidth = client.Width(caption.m_words[i], 200);
        const QRect cell(layout.left + layout.edges[i] + (slotWidth - wordWidth) / 2, kCaptionTop,
                         wordWidth, kWordHeight);
        // The word's opaque white cell, exactly where the layout puts it.
        EXPECT_EQ(WhiteBox(client.image, layout.Slot(i, 0, 400)), cell) << i;
    }
    EXPECT_TRUE(InkBox(client.image, QRect(0, 0, 640, kCaptionTop), kBackground).isNull());
}

TEST(CaptionDraw, HighlightedWordStartsAtItsSlotRaisedByTheViewsAscents) {
    const CPageCaption caption(CString("The:kite:flew"));
    Client client(640);
    const Layout layout(client, caption, 640);
    // Metrics that are not the fonts' own: the raise must follow them, 30 - 12 = 18 pixels.
    TEXTMETRIC small = client.small, large = client.large;
    small.tmAscent = 12;
    large.tmAscent = 30;
    const QImage image = DrawCaption(caption, 640, 1, &small, &large);
    const QRect cell(layout.left + layout.edges[1], kCaptionTop - 18, client.Width("kite", 280),
                     kHighlightHeight);
    EXPECT_EQ(WhiteBox(image, layout.Slot(1, 0, 400)), cell);

    const QImage viewMetrics = DrawCaption(caption, 640, 1);
    const int raise = client.large.tmAscent - client.small.tmAscent;
    EXPECT_EQ(raise, 8);
    EXPECT_EQ(WhiteBox(viewMetrics, layout.Slot(1, 0, 400)).top(), kCaptionTop - raise);
}

TEST(CaptionDraw, MovingTheHighlightMovesNoOtherWord) {
    const CPageCaption caption(CString("Once: upon :a:time"));
    Client client(640);
    const Layout layout(client, caption, 640);
    const QImage plain = DrawCaption(caption, 640, -1);
    for (int h = 0; h < caption.m_nWords; ++h) {
        const QImage highlighted = DrawCaption(caption, 640, h);
        for (int i = 0; i < caption.m_nWords; ++i) {
            if (i == h)
                continue;
            const QRect slot = layout.Slot(i, 0, 400);
            EXPECT_EQ(highlighted.copy(slot), plain.copy(slot))
                << "word " << i << ", highlight " << h;
        }
    }
}

TEST(CaptionDraw, HighlightOutsideTheWordsEnlargesNothing) {
    const CPageCaption caption(CString("a:b:c"));
    const QImage none = DrawCaption(caption, 400, -1);
    for (int highlight : {3, 99, -2})
        EXPECT_EQ(DrawCaption(caption, 400, highlight), none) << highlight;
    // Every word is 20-point: nothing rises above the line's top edge.
    EXPECT_EQ(InkBox(none, {}, kBackground).top(), kCaptionTop);
    EXPECT_EQ(InkBox(none, {}, kBackground).bottom(), kCaptionTop + kWordHeight - 1);
}

TEST(CaptionDraw, OneWordIsOneSlotAndHighlightingItEnlargesTheWholeCaption) {
    const CPageCaption caption(CString("The cat sat"));
    Client client(640);
    const Layout layout(client, caption, 640);
    const QImage image = DrawCaption(caption, 640, 0);
    const QRect cell(layout.left, kCaptionTop - 8, client.Width("The cat sat", 280),
                     kHighlightHeight);
    EXPECT_EQ(WhiteBox(image), cell);
}

TEST(CaptionDraw, EmptyWordHasABlanksSlotAndShowsNothingHighlighted) {
    const CPageCaption caption(CString("a::b"));
    Client client(400);
    const Layout layout(client, caption, 400);
    EXPECT_EQ(layout.edges[2] - layout.edges[1], client.Width(" ", 280));
    EXPECT_EQ(DrawCaption(caption, 400, 1), DrawCaption(caption, 400, -1));
}

TEST(CaptionDraw, LineWiderThanTheClientStartsLeftOfItAndDoesNotWrap) {
    const CPageCaption caption(CString("Far:far:away:beyond:the:hills:and:seas"));
    Client client(200);
    const Layout layout(client, caption, 200);
    ASSERT_LT(layout.left, 0);
    // Drawn on a wide image with the same client width, the line keeps its negative start.
    Client wide(2000);
    wide.dc.Painter()->translate(1000, 0);
    caption.Draw(&wide.dc, kCaptionTop, 200, &wide.small, &wide.large);
    const QRect ink = WhiteBox(wide.image);
    EXPECT_EQ(ink.top(), kCaptionTop);
    EXPECT_EQ(ink.bottom(), kCaptionTop + kWordHeight - 1);
    const int first = client.Width("Far", 200), last = client.Width("seas", 200);
    const int lastSlot = layout.edges[8] - layout.edges[7];
    EXPECT_EQ(ink.left(), 1000 + layout.left + (layout.edges[1] - first) / 2);
    EXPECT_EQ(ink.right(), 1000 + layout.left + layout.edges[7] + (lastSlot - last) / 2 + last - 1);
    // On the client itself the words run off both edges.
    const QImage clipped = DrawCaption(caption, 200, -1);
    EXPECT_EQ(clipped, wide.image.copy(1000, 0, 200, 400));
}

TEST(CaptionDraw, LeavesTheDCsFontAsItWas) {
    Client client(300);
    CFont mine;
    mine.CreatePointFont(90, "Arial", &client.dc);
    client.dc.SelectObject(&mine);
    CPageCaption(CString("a:b")).Draw(&client.dc, 10, 300, &client.small, &client.large);
    CFont other;
    other.CreatePointFont(90, "Arial", &client.dc);
    EXPECT_EQ(client.dc.SelectObject(&other), &mine);
}

TEST(CaptionDraw, CaptionWithoutWordsDrawsNothing) {
    const CPageCaption caption;
    EXPECT_EQ(DrawCaption(caption, 300, 0), FilledImage(300, 400, kBackground));
}

// A caption that reads right to left fills the same line from its right end: slot 0 is the
// rightmost, each word's blank stands at its left, and the highlighted word keeps its raise and
// ends at its slot's right edge.
TEST(CaptionDraw, RightToLeftCaptionFillsTheSameLineFromTheRight) {
    const CPageCaption caption(CString("העפיפון:האדום:עף"));
    Client client(640);
    const Layout layout(client, caption, 640);
    const int lineRight = layout.left + layout.edges[caption.m_nWords];
    auto slot = [&](int i) {
        return QRect(lineRight - layout.edges[i + 1], 0, layout.edges[i + 1] - layout.edges[i],
                     400);
    };
    const QImage plain = DrawCaption(caption, 640, -1);
    for (int i = 0; i < caption.m_nWords; ++i) {
        const int wordWidth = client.Width(caption.m_words[i], 200);
        const QRect cell(slot(i).left() + (slot(i).width() - wordWidth) / 2, kCaptionTop, wordWidth,
                         kWordHeight);
        EXPECT_EQ(WhiteBox(plain, slot(i)), cell) << i;
    }
    const int raise = client.large.tmAscent - client.small.tmAscent;
    for (int h = 0; h < caption.m_nWords; ++h) {
        const int wordWidth = client.Width(caption.m_words[h], 280);
        const QRect cell(slot(h).right() + 1 - wordWidth, kCaptionTop - raise, wordWidth,
                         kHighlightHeight);
        EXPECT_EQ(WhiteBox(DrawCaption(caption, 640, h), slot(h)), cell) << h;
    }
}

// The caption's first strong character decides its direction, in whichever word it stands;
// digits, blanks and empty words decide nothing.
TEST(CaptionDraw, FirstStrongCharacterDecidesWhereTheFirstWordStands) {
    struct Case {
        const char* text;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"kite:עף", false},      {"עף:kite", true},     {"3:עף", true},
        {":الطائرة:kite", true}, {"12:kite:עף", false}, {"पतंग:الطائرة", false},
    };
    for (const Case& c : cases) {
        const CPageCaption caption{CString(c.text)};
        Client client(640);
        const Layout layout(client, caption, 640);
        const int slotWidth = layout.edges[1];
        const int slotLeft =
            c.rightToLeft ? layout.left + layout.edges[caption.m_nWords] - slotWidth : layout.left;
        const int wordWidth = client.Width(caption.m_words[0], 200);
        const QRect cell = wordWidth ? QRect(slotLeft + (slotWidth - wordWidth) / 2, kCaptionTop,
                                             wordWidth, kWordHeight)
                                     : QRect();
        const QImage image = DrawCaption(caption, 640, -1);
        EXPECT_EQ(WhiteBox(image, QRect(slotLeft, 0, slotWidth, 400)), cell) << c.text;
    }
}
