#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

#include "DrawFixture.h"
#include "page/CaptionDrawing.h"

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

QImage CaptionImage(const CPageCaption& caption, int width, int highlight,
                    const TEXTMETRIC* small = nullptr, const TEXTMETRIC* large = nullptr) {
    Client client(width);
    CPageCaption shown = caption;
    shown.m_nHighlight = highlight;
    DrawCaption(&client.dc, shown, kCaptionTop, width, small ? small : &client.small,
                large ? large : &client.large);
    return client.image;
}

} // namespace

TEST(CaptionDraw, WordsAreCentredInTheirSlotsOnACentredLine) {
    const CPageCaption caption(CString("The:kite:flew"));
    Client client(640);
    const Layout layout(client, caption, 640);
    DrawCaption(&client.dc, caption, kCaptionTop, 640, &client.small, &client.large);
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
    const QImage image = CaptionImage(caption, 640, 1, &small, &large);
    const QRect cell(layout.left + layout.edges[1], kCaptionTop - 18, client.Width("kite", 280),
                     kHighlightHeight);
    EXPECT_EQ(WhiteBox(image, layout.Slot(1, 0, 400)), cell);

    const QImage viewMetrics = CaptionImage(caption, 640, 1);
    const int raise = client.large.tmAscent - client.small.tmAscent;
    EXPECT_EQ(raise, 8);
    EXPECT_EQ(WhiteBox(viewMetrics, layout.Slot(1, 0, 400)).top(), kCaptionTop - raise);
}

TEST(CaptionDraw, MovingTheHighlightMovesNoOtherWord) {
    const CPageCaption caption(CString("Once: upon :a:time"));
    Client client(640);
    const Layout layout(client, caption, 640);
    const QImage plain = CaptionImage(caption, 640, -1);
    for (int h = 0; h < caption.m_nWords; ++h) {
        const QImage highlighted = CaptionImage(caption, 640, h);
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
    const QImage none = CaptionImage(caption, 400, -1);
    for (int highlight : {3, 99, -2})
        EXPECT_EQ(CaptionImage(caption, 400, highlight), none) << highlight;
    // Every word is 20-point: nothing rises above the line's top edge.
    EXPECT_EQ(InkBox(none, {}, kBackground).top(), kCaptionTop);
    EXPECT_EQ(InkBox(none, {}, kBackground).bottom(), kCaptionTop + kWordHeight - 1);
}

TEST(CaptionDraw, OneWordIsOneSlotAndHighlightingItEnlargesTheWholeCaption) {
    const CPageCaption caption(CString("The cat sat"));
    Client client(640);
    const Layout layout(client, caption, 640);
    const QImage image = CaptionImage(caption, 640, 0);
    const QRect cell(layout.left, kCaptionTop - 8, client.Width("The cat sat", 280),
                     kHighlightHeight);
    EXPECT_EQ(WhiteBox(image), cell);
}

TEST(CaptionDraw, EmptyWordHasABlanksSlotAndShowsNothingHighlighted) {
    const CPageCaption caption(CString("a::b"));
    Client client(400);
    const Layout layout(client, caption, 400);
    EXPECT_EQ(layout.edges[2] - layout.edges[1], client.Width(" ", 280));
    EXPECT_EQ(CaptionImage(caption, 400, 1), CaptionImage(caption, 400, -1));
}

// Each line of a wrapped caption holds as many of the next words as fit in the width, its
// slots laid out and centred as one line is, a 42-point line height below the one before.
TEST(CaptionDraw, WiderCaptionWrapsBetweenWordsOntoCentredLines) {
    struct Case {
        const char* text;
        int width;
        size_t lines;
    };
    const Case cases[] = {
        {"Far:far:away:beyond:the:hills:and:seas", 200, 5},
        {"Far:far:away:beyond:the:hills:and:seas", 400, 2},
        {"a::b", 48, 2}, // an empty word keeps its blank's slot on its line
    };
    for (const Case& c : cases) {
        const CPageCaption caption{CString(c.text)};
        Client client(c.width, 400);
        const Layout whole(client, caption, c.width);
        const std::vector<CaptionLine> lines = CaptionLines(&client.dc, caption, c.width);
        ASSERT_EQ(lines.size(), c.lines) << c.text << " in " << c.width;
        const QImage image = CaptionImage(caption, c.width, -1);
        int next = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            const CaptionLine& at = lines[l];
            EXPECT_EQ(at.first, next) << c.text << " line " << l;
            next = at.end;
            EXPECT_LE(whole.edges[at.end] - whole.edges[at.first], c.width);
            if (at.end < caption.m_nWords) { // the next word would not have fitted
                EXPECT_GT(whole.edges[at.end + 1] - whole.edges[at.first], c.width);
            }
            // The line's words alone, drawn at its top, are what the wrapped caption shows there.
            CPageCaption line;
            for (int word = at.first; word < at.end; ++word)
                line.m_words.Add(caption.m_words[word]);
            line.m_nWords = line.m_words.GetSize();
            Client alone(c.width, 400);
            const int top = kCaptionTop + static_cast<int>(l) * client.large.tmHeight;
            DrawCaption(&alone.dc, line, top, c.width, &alone.small, &alone.large);
            const QRect band(0, top, c.width, kWordHeight);
            EXPECT_EQ(image.copy(band), alone.image.copy(band)) << c.text << " line " << l;
        }
        EXPECT_EQ(next, caption.m_nWords);
    }
}

TEST(CaptionDraw, HighlightMovesThroughTheLinesRaisedOnItsOwnLine) {
    const CPageCaption caption(CString("Far:far:away:beyond:the:hills:and:seas"));
    Client client(200);
    const int raise = client.large.tmAscent - client.small.tmAscent;
    const std::vector<CaptionLine> lines = CaptionLines(&client.dc, caption, 200);
    const QImage plain = CaptionImage(caption, 200, -1);
    for (size_t l = 0; l < lines.size(); ++l) {
        const int top = kCaptionTop + static_cast<int>(l) * client.large.tmHeight;
        for (int h : {lines[l].first, lines[l].end - 1}) {
            const QImage highlighted = CaptionImage(caption, 200, h);
            // The highlighted word's cell rises above its own line's top; no other line changes.
            EXPECT_EQ(WhiteBox(highlighted, QRect(0, top - raise - 2, 200, raise + 2)).top(),
                      top - raise)
                << "word " << h;
            for (size_t other = 0; other < lines.size(); ++other) {
                if (other == l)
                    continue;
                const int otherTop = kCaptionTop + static_cast<int>(other) * client.large.tmHeight;
                const QRect band(0, otherTop, 200, kWordHeight);
                EXPECT_EQ(highlighted.copy(band), plain.copy(band)) << "word " << h;
            }
        }
    }
}

// A word wider than the page stands on a line of its own, from where its reading starts to
// the opposite edge, where it is cut.
TEST(CaptionDraw, WordWiderThanThePageIsCutAtTheFarEdge) {
    struct Case {
        const char* text;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"a:Supercalifragilistic:b", false},
        {"א:העפיפוןהאדוםעףגבוהמאוד:ב", true},
    };
    for (const Case& c : cases) {
        const CPageCaption caption{CString(c.text)};
        Client client(150);
        ASSERT_GT(client.Width(caption.m_words[1], 200), 150) << c.text;
        const std::vector<CaptionLine> lines = CaptionLines(&client.dc, caption, 150);
        ASSERT_EQ(lines.size(), 3u) << c.text;
        EXPECT_EQ(lines[1].first, 1);
        EXPECT_EQ(lines[1].end, 2);
        const QImage image = CaptionImage(caption, 150, -1);
        const QRect cut =
            WhiteBox(image, QRect(0, kCaptionTop + client.large.tmHeight, 150, kWordHeight));
        ASSERT_FALSE(cut.isNull()) << c.text;
        // Its slot starts at the edge where reading starts, the word centred in it as ever;
        // highlighted, the word starts at that edge.
        const CString& word = caption.m_words[1];
        const int slot = client.Width(word + " ", 280),
                  inset = (slot - client.Width(word, 200)) / 2;
        const QRect band(0, kCaptionTop + client.large.tmHeight - 10, 150, kHighlightHeight);
        const QRect highlighted = WhiteBox(CaptionImage(caption, 150, 1), band);
        if (c.rightToLeft) {
            EXPECT_EQ(cut.left(), 0) << c.text;
            EXPECT_EQ(cut.right(), 150 - slot + inset + client.Width(word, 200) - 1) << c.text;
            EXPECT_EQ(highlighted.right(), 149) << c.text;
        } else {
            EXPECT_EQ(cut.left(), inset) << c.text;
            EXPECT_EQ(cut.right(), 149) << c.text;
            EXPECT_EQ(highlighted.left(), 0) << c.text;
        }
    }
}

// A right-to-left caption fills each line from its right end, its first words on the first
// line.
TEST(CaptionDraw, RightToLeftCaptionWrapsFromTheRight) {
    const CPageCaption caption(CString("העפיפון:האדום:עף:גבוה:מעל:הגבעות:והים"));
    Client client(220);
    const std::vector<CaptionLine> lines = CaptionLines(&client.dc, caption, 220);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, 0);
    const QImage plain = CaptionImage(caption, 220, -1);
    for (const CaptionLine& line : lines) {
        const int top =
            kCaptionTop + static_cast<int>(&line - lines.data()) * client.large.tmHeight;
        const int raise = client.large.tmAscent - client.small.tmAscent;
        // Only the raised word's cell reaches above the line's top.
        const QRect band(0, top - raise, 220, raise);
        // Highlighting a line's first word raises the rightmost word of that line.
        const QRect first = WhiteBox(CaptionImage(caption, 220, line.first), band);
        const QRect whole = WhiteBox(plain, QRect(0, top, 220, kWordHeight));
        EXPECT_EQ(first.top(), top - raise);
        EXPECT_GT(first.center().x(), whole.center().x());
        if (line.end - line.first > 1) {
            const QRect last = WhiteBox(CaptionImage(caption, 220, line.end - 1), band);
            EXPECT_LT(last.center().x(), whole.center().x());
        }
    }
}

TEST(CaptionDraw, LeavesTheDCsFontAsItWas) {
    Client client(300);
    CFont mine;
    mine.CreatePointFont(90, "Arial", &client.dc);
    client.dc.SelectObject(&mine);
    DrawCaption(&client.dc, CPageCaption(CString("a:b")), 10, 300, &client.small, &client.large);
    CFont other;
    other.CreatePointFont(90, "Arial", &client.dc);
    EXPECT_EQ(client.dc.SelectObject(&other), &mine);
}

TEST(CaptionDraw, CaptionWithoutWordsDrawsNothing) {
    const CPageCaption caption;
    EXPECT_EQ(CaptionImage(caption, 300, 0), FilledImage(300, 400, kBackground));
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
    const QImage plain = CaptionImage(caption, 640, -1);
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
        EXPECT_EQ(WhiteBox(CaptionImage(caption, 640, h), slot(h)), cell) << h;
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
        const QImage image = CaptionImage(caption, 640, -1);
        EXPECT_EQ(WhiteBox(image, QRect(slotLeft, 0, slotWidth, 400)), cell) << c.text;
    }
}
