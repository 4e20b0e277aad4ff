/*
 * Shows picture tiles with labels in a scrolling grid under group headings, and lets the user pick
 * one by key, mouse or typed letters. CTileList writes into a State that it shares with TileView,
 * the Qt widget, and then has the view lay out or repaint if it exists. Layout turns the tiles
 * into rows, columns and rectangles, which painting, hit testing, scrolling and the arrow keys
 * read, so it must run after every change of the tiles or the width. What the user does goes to
 * the parent window as WM_COMMAND through Notify. The accessibility classes read the same State
 * and name tiles by index.
 */
#include "platform/TileList.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Messages.h"
#include "platform/QtText.h"
#include "platform/WndHost.h"

using platform::FromQt;
using platform::ToQt;

namespace {

constexpr int kMargin = 12;      // around the rows and between tiles
constexpr int kPadding = 8;      // inside a tile, around its picture and text
constexpr int kTextLines = 2;    // of a label
constexpr int kLabelPixels = 15; // a label's font, large enough for young readers
constexpr int kHeadingPixels = 17;
// Typed letters add to the text looked for while they follow each other this closely.
constexpr qint64 kTypeAheadMs = 1000;

struct Tile {
    QString label;
    QString note;
    // Drawn faded and reported as disabled to assistive technology, but it can still be selected
    // and activated.
    bool greyed = false;
    // Matters only while there is no picture: the cover then carries the label instead of being an
    // empty placeholder.
    bool plain = false;
    QImage picture;
    // Index into State::groups. AddTile always uses the last group, so the values never fall from
    // one tile to the next.
    int group = 0;
};

struct Group {
    QString heading;
};

// Where a tile stands: its row (over all groups) and column.
struct Place {
    int row;
    int column;
};

} // namespace

// Owned jointly by the list and its view, so either may be destroyed first. It is filled in the
// same way before the widget exists and after.
struct CTileList::State {
    QString emptyText;
    std::vector<Group> groups;
    std::vector<Tile> tiles;
    // Index of the selected tile, -1 when there are no tiles; the first tile added becomes
    // selected.
    int selection = -1;
    int pictureSide = 0;
    // Virtual key codes. 0 means no key: keyPressEvent compares only codes other than 0.
    UINT switchKeys[2] = {0, 0};
    // The scan mark round the tiles [markFirst, markFirst + markCount).
    int markFirst = 0;
    // With 0 tiles MarkRect is null and no mark is drawn.
    int markCount = 0;
    QColor markColour;
    int markWidth = 0;
    // Pixels left free between the tiles and the inner edge of the mark.
    int markGap = 0;
};

namespace {

class TileView;

QFont LabelFont() {
    QFont font;
    font.setPixelSize(kLabelPixels);
    return font;
}

QFont HeadingFont() {
    QFont font;
    font.setPixelSize(kHeadingPixels);
    font.setBold(true);
    return font;
}

// A tile as assistive technology sees it: a list item named by its label.
class TileItem : public QAccessibleInterface {
public:
    // Holds an index, not a pointer to the tile, because the vector of tiles may reallocate as it
    // grows.
    TileItem(TileView* view, int index) : m_view(view), m_index(index) {}
    bool isValid() const override;
    // A tile is no QObject, so Qt cannot find this interface through one; TileView::Item registers
    // it and keeps its id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text which) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    // The view deletes its items before it goes.
    TileView* m_view;
    int m_index;
};

class TileView : public QAbstractScrollArea, public platform::HostLink {
public:
    TileView(CTileList* owner, std::shared_ptr<CTileList::State> state, QWidget* parent)
        : QAbstractScrollArea(parent), HostLink(owner), m_shared(std::move(state)),
          m_state(*m_shared) {
        setFocusPolicy(Qt::StrongFocus);
        setFrameShape(QFrame::NoFrame);
        // Columns fits the tiles to the width, so only vertical scrolling is needed.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(true);
        QPalette colours = viewport()->palette();
        colours.setColor(QPalette::Window, Qt::white);
        viewport()->setPalette(colours);
        // Marks that nothing was typed yet, so the first letter starts a new search in TypeAhead.
        m_typed.invalidate();
    }
    ~TileView() override { ForgetItems(); }

    CTileList::State& Tiles() { return m_state; }

    int TileWidth() const { return m_state.pictureSide + 2 * kPadding; }
    int LineHeight() const { return QFontMetrics(LabelFont()).lineSpacing(); }
    // The picture with its padding, half a padding as the gap to the text, the label's lines and
    // one line for the note. A side of 100 and lines of 18 pixels give 100 + 16 + 4 + 54 = 174.
    int TileHeight() const {
        return m_state.pictureSide + 2 * kPadding + kPadding / 2 + (kTextLines + 1) * LineHeight();
    }
    int HeadingHeight() const { return QFontMetrics(HeadingFont()).lineSpacing() + kMargin; }
    // One margin is taken off for the left edge, and each tile then brings the margin on its
    // right. A side of 100 makes tiles 116 wide, so a viewport of 500 holds (500 - 12) / 128 = 3.
    // A narrow viewport still gets one column, which also keeps Layout moving on.
    int Columns() const {
        return std::max(1, (viewport()->width() - kMargin) / (TileWidth() + kMargin));
    }

    // Lays out every tile: rows never mix groups, and a group with a heading starts with it.
    void Layout() {
        m_places.assign(m_state.tiles.size(), Place{0, 0});
        m_rect.assign(m_state.tiles.size(), QRect());
        m_reachTop.assign(m_state.tiles.size(), 0);
        int headingTop = 0;
        int groupFirstRow = 0;
        m_headings.clear();
        const int columns = Columns();
        int y = kMargin;
        // Neither a row nor a group is open yet: the first tile differs from group -1 and so opens
        // row 0.
        int row = -1;
        int group = -1;
        int column = columns;
        for (size_t i = 0; i < m_state.tiles.size(); ++i) {
            const Tile& tile = m_state.tiles[i];
            // Groups are met only through their tiles, so a group without tiles shows no heading
            // and takes no room.
            if (tile.group != group) {
                // y is still the top of the previous group's last row, which has to be passed
                // first. Before the first group there is no such row.
                if (group >= 0)
                    y += TileHeight() + kMargin;
                group = tile.group;
                headingTop = y;
                const QString& heading = m_state.groups[size_t(group)].heading;
                if (!heading.isEmpty()) {
                    m_headings.push_back(
                        {QRect(kMargin, y, viewport()->width(), HeadingHeight()), heading});
                    y += HeadingHeight();
                }
                column = 0;
                // Row numbers run on across groups, so the arrow keys can step from the last row
                // of one group to the first of the next.
                groupFirstRow = ++row;
            } else if (column == columns) {
                // The row is full. With 3 columns, tiles 0 to 2 of a group fill its first row and
                // tile 3 opens the second at column 0.
                y += TileHeight() + kMargin;
                column = 0;
                ++row;
            }
            m_places[i] = Place{row, column};
            // Tiles of a group's first row reach up to the heading, those of later rows only to
            // their own top.
            m_reachTop[i] = row == groupFirstRow ? headingTop : y;
            m_rect[i] =
                QRect(kMargin + column * (TileWidth() + kMargin), y, TileWidth(), TileHeight());
            ++column;
        }
        // y is the top of the last row here, not its bottom, so one more tile and the closing
        // margin are added.
        const int height = m_state.tiles.empty() ? 0 : y + TileHeight() + kMargin;
        // Content that fits gives the range 0 to 0. Qt also pulls the current position back into
        // the range when the content has become shorter.
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(TileHeight() / 4);
    }

    // The tile's rectangle in the viewport.
    QRect TileRect(int index) const {
        if (index < 0 || size_t(index) >= m_rect.size())
            return QRect();
        // m_rect counts from the top of the whole content. A tile at 400 with the list scrolled by
        // 150 is at 250 in the viewport.
        return m_rect[size_t(index)].translated(0, -verticalScrollBar()->value());
    }

    // Selecting the tile that is already selected scrolls it into view but tells nobody. `tell` is
    // false for a selection made by the program, so the parent hears only of the user's own.
    void Select(int index, bool tell) {
        if (index < 0 || size_t(index) >= m_state.tiles.size())
            return;
        const bool changed = index != m_state.selection;
        m_state.selection = index;
        ScrollTo(index);
        viewport()->update();
        if (changed) {
            PresentSelection();
            if (tell)
                Notify(TLN_SELCHANGE);
        }
    }

    // To be called after tiles are added or removed. The accessible items go first, since their
    // indices may now mean other tiles, and the selection is put right before anything is laid out
    // or painted.
    void Changed() {
        ForgetItems();
        // A selection of -1 becomes the largest size_t, so this test catches it together with an
        // index past the end.
        if (size_t(m_state.selection) >= m_state.tiles.size())
            m_state.selection = m_state.tiles.empty() ? -1 : 0;
        Layout();
        viewport()->update();
    }

    // Makes a tile's accessible interface when it is first asked for and returns the same one from
    // then on, until ForgetItems. Null for an index outside the tiles, such as the selection of an
    // empty list.
    QAccessibleInterface* Item(int index) {
        if (index < 0 || size_t(index) >= m_state.tiles.size())
            return nullptr;
        if (m_items.size() < m_state.tiles.size())
            m_items.resize(m_state.tiles.size(), 0);
        QAccessible::Id& id = m_items[size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new TileItem(this, index));
        return QAccessible::accessibleInterface(id);
    }

    // The selected tile takes the accessible focus, so a screen reader speaks its label.
    void PresentSelection() {
        // Without the keyboard focus nothing is announced, so a selection made by the program does
        // not interrupt the screen reader elsewhere.
        if (!hasFocus())
            return;
        if (QAccessibleInterface* item = Item(m_state.selection)) {
            QAccessibleEvent focus(item, QAccessible::Focus);
            platform::UpdateAccessibility(&focus);
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        // A new width may change the number of columns. The layout has to come first, because
        // ScrollTo reads the new rectangles to keep the selected tile in view.
        Layout();
        ScrollTo(m_state.selection);
    }

    void focusInEvent(QFocusEvent* event) override {
        QAbstractScrollArea::focusInEvent(event);
        // The selected tile's outline depends on the focus, so it has to be painted again.
        viewport()->update();
        PresentSelection();
    }

    void focusOutEvent(QFocusEvent* event) override {
        QAbstractScrollArea::focusOutEvent(event);
        viewport()->update();
    }

    // Declining here makes Qt pass Tab to keyPressEvent, where it may be a switch key; otherwise
    // it is ignored there and goes on to the window around.
    bool focusNextPrevChild(bool) override { return false; }

    // A screen reader looks for the focus again when the window becomes active, after the
    // list took it: the selected tile is presented once more then.
    bool event(QEvent* event) override {
        const EventScope scope(*this, this);
        const bool done = QAbstractScrollArea::event(event);
        // The scope is asked before the view is touched again, since handling the event may have
        // led to its deletion.
        if (scope.WidgetAlive() && event->type() == QEvent::WindowActivate)
            PresentSelection();
        return done;
    }

public:
    // The rows' sizes from the top.
    std::vector<int> RowSizes() const {
        std::vector<int> sizes;
        for (const Place& place : m_places) {
            if (size_t(place.row) >= sizes.size())
                sizes.resize(size_t(place.row) + 1, 0);
            ++sizes[size_t(place.row)];
        }
        return sizes;
    }

    // One rectangle round all marked tiles, in viewport coordinates; tiles on several rows share
    // it. Indices outside the list are passed over. A gap of 2 and a width of 4 push each side out
    // by 6 pixels.
    QRect MarkRect() const {
        QRect marked;
        for (int i = m_state.markFirst; i < m_state.markFirst + m_state.markCount; ++i)
            if (i >= 0 && size_t(i) < m_state.tiles.size())
                marked = marked.united(TileRect(i));
        const int outside = m_state.markGap + m_state.markWidth;
        return marked.isNull() ? marked : marked.adjusted(-outside, -outside, outside, outside);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const UINT key = platform::VirtualKeyFromQt(event->key());
        // Switch keys come before everything else, so an arrow or Enter used as a switch does not
        // also move the selection or activate a tile.
        if (key && (key == m_state.switchKeys[0] || key == m_state.switchKeys[1])) {
            // A key held down counts as one press; its repeats are swallowed, not passed on.
            if (!event->isAutoRepeat())
                Notify(key == m_state.switchKeys[0] ? TLN_SWITCH1 : TLN_SWITCH2);
            return;
        }
        // -1 for an empty list. The arrows, Home and End then end up at -1 or 0, and Select
        // refuses both.
        const int last = static_cast<int>(m_state.tiles.size()) - 1;
        const int at = m_state.selection;
        switch (event->key()) {
        case Qt::Key_Left:
            Select(std::max(0, at - 1), true);
            return;
        case Qt::Key_Right:
            Select(std::min(last, at + 1), true);
            return;
        case Qt::Key_Up:
            Select(InRow(at, -1), true);
            return;
        case Qt::Key_Down:
            Select(InRow(at, +1), true);
            return;
        case Qt::Key_Home:
            Select(0, true);
            return;
        case Qt::Key_End:
            Select(last, true);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (at >= 0)
                Notify(TLN_ACTIVATE);
            return;
        default:
            break;
        }
        const QString text = event->text();
        // Control characters such as Escape have no printable text, and combinations with Ctrl are
        // left for the window's shortcuts.
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(event->modifiers() & Qt::ControlModifier)) {
            TypeAhead(text);
            return;
        }
        event->ignore(); // Escape and the rest go on to the window around
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint at = event->position().toPoint();
        for (size_t i = 0; i < m_rect.size(); ++i) {
            // Both sides are in viewport coordinates. A click in the space between tiles or on a
            // heading matches none and does nothing.
            if (!TileRect(int(i)).contains(at))
                continue;
            Select(int(i), true);
            // Sent even when the tile was selected before, so one click is enough to activate any
            // tile.
            Notify(TLN_ACTIVATE);
            return;
        }
    }

    // The first press of a double click has activated the tile already; the second is taken here
    // and does nothing.
    void mouseDoubleClickEvent(QMouseEvent*) override {}

    void paintEvent(QPaintEvent* event) override {
        // A scroll area shows its content in the viewport, so the painter has to be opened on that
        // and not on the view.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const int scroll = verticalScrollBar()->value();
        if (m_state.tiles.empty()) {
            painter.setFont(LabelFont());
            painter.setPen(QColor(0x60, 0x60, 0x60));
            painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap,
                             m_state.emptyText);
            return;
        }
        painter.setFont(HeadingFont());
        painter.setPen(QColor(0x33, 0x33, 0x33));
        for (const auto& [rect, heading] : m_headings)
            painter.drawText(rect.translated(0, -scroll), Qt::AlignLeft | Qt::AlignTop, heading);
        for (size_t i = 0; i < m_state.tiles.size(); ++i) {
            const QRect rect = TileRect(int(i));
            // Only tiles that touch the area to repaint are drawn, so a new picture for one tile
            // costs the painting of that tile.
            if (rect.intersects(event->rect()))
                PaintTile(painter, m_state.tiles[i], rect, int(i) == m_state.selection);
        }
        // Last, so that no tile covers the mark, and because PaintMark leaves antialiasing
        // switched off.
        PaintMark(painter);
    }

private:
    // Sends the code to the list's parent in the manner of a Windows control: the control's id in
    // the low word, the code in the high word and the list itself as lParam. Nothing is sent when
    // the list is gone or has no parent.
    void Notify(UINT code) {
        auto* list = static_cast<CWnd*>(Owner());
        if (!list)
            return;
        if (CWnd* parent = list->GetParent())
            parent->SendMessage(WM_COMMAND, MAKELPARAM(int(list->GetDlgCtrlID()), int(code)),
                                reinterpret_cast<LPARAM>(list));
    }

    // Scrolls no further than needed to show the tile, and not at all when it is in view. A bottom
    // edge at 700 with a viewport of 500 moves the bar to 200. The top is tested first, so it wins
    // when the viewport is too low for both edges.
    void ScrollTo(int index) {
        if (index < 0 || size_t(index) >= m_rect.size())
            return;
        const QRect rect = m_rect[size_t(index)].adjusted(0, -kMargin, 0, kMargin);
        // A group's first row shows its heading too.
        const int top = std::max(0, m_reachTop[size_t(index)] - kMargin);
        QScrollBar* bar = verticalScrollBar();
        if (top < bar->value())
            bar->setValue(top);
        else if (rect.bottom() > bar->value() + viewport()->height())
            bar->setValue(rect.bottom() - viewport()->height());
    }

    // The tile one row up or down in the same column, or the last of a shorter row.
    int InRow(int index, int step) const {
        // No selection stays no selection; m_places must not be read at -1.
        if (index < 0)
            return index;
        const Place from = m_places[size_t(index)];
        int best = -1;
        for (size_t i = 0; i < m_places.size(); ++i) {
            if (m_places[i].row != from.row + step)
                continue;
            // Columns rise along a row, so the last match is the rightmost one not beyond the
            // start: from column 2 to a row of two tiles it is column 1. Without a row in that
            // direction the tile stays as it is.
            if (m_places[i].column <= from.column)
                best = int(i);
        }
        return best >= 0 ? best : index;
    }

    // Selects the next label that begins with the letters typed in a row.
    void TypeAhead(const QString& text) {
        const bool goesOn = m_typed.isValid() && m_typed.elapsed() < kTypeAheadMs;
        m_typed.restart();
        // Typing the same letter again walks through the labels that begin with it: "b", "b" looks
        // for the next label with "b", not for one with "bb".
        const bool sameLetter =
            goesOn && m_prefix.size() == 1 && text.compare(m_prefix, Qt::CaseInsensitive) == 0;
        m_prefix = goesOn && !sameLetter ? m_prefix + text : text;
        const int count = static_cast<int>(m_state.tiles.size());
        // A new search starts after the selection; one that grows may stay on it.
        const int first = goesOn && !sameLetter ? 0 : 1;
        // Visits each tile once and wraps round. With 5 tiles and tile 2 selected, a new search
        // tries 3, 4, 0, 1, 2 and a growing one 2, 3, 4, 0, 1. An empty list never enters the
        // loop, so the remainder by count is not taken with 0.
        for (int offset = first; offset < count + first; ++offset) {
            const int index = (std::max(m_state.selection, 0) + offset) % count;
            if (m_state.tiles[size_t(index)].label.startsWith(m_prefix, Qt::CaseInsensitive)) {
                Select(index, true);
                return;
            }
        }
    }

    // Four bands of whole pixels, the width of the mark, inside its outer edge.
    void PaintMark(QPainter& painter) const {
        const QRect outer = MarkRect();
        const int width = m_state.markWidth;
        if (outer.isNull() || width <= 0)
            return;
        // Smoothing would blur the edges of the bands.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor colour = m_state.markColour;
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bottom of 99 and
        // a width of 4 fill rows 96 to 99. The right band follows the same rule.
        painter.fillRect(QRect(outer.left(), outer.bottom() - width + 1, outer.width(), width),
                         colour);
        painter.fillRect(QRect(outer.left(), outer.top(), width, outer.height()), colour);
        painter.fillRect(QRect(outer.right() - width + 1, outer.top(), width, outer.height()),
                         colour);
    }

    void PaintTile(QPainter& painter, const Tile& tile, const QRect& rect, bool selected) const {
        const QPalette& colours = palette();
        if (selected) {
            // The fill shows the selection at all times, the outline only while the list has the
            // focus.
            painter.setPen(hasFocus() ? QPen(colours.color(QPalette::Highlight), 3) : Qt::NoPen);
            painter.setBrush(colours.color(QPalette::Highlight).lighter(180));
            painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 8, 8);
        }
        const int side = m_state.pictureSide;
        const QRect square(rect.left() + kPadding, rect.top() + kPadding, side, side);
        painter.setOpacity(tile.greyed ? 0.4 : 1.0);
        if (!tile.picture.isNull()) {
            QSize size = tile.picture.size().scaled(square.size(), Qt::KeepAspectRatio);
            // Pictures are made smaller but never larger: in a square of 100, one of 200 by 100 is
            // drawn as 100 by 50, while one of 50 by 40 keeps its size.
            size = size.boundedTo(tile.picture.size());
            QRect place(QPoint(0, 0), size);
            place.moveCenter(square.center());
            // After the centring this moves the picture down only, so pictures of different
            // heights stand on one line above their labels.
            place.moveBottom(square.bottom());
            painter.drawImage(place, tile.picture);
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so
            // it is made smaller to keep the frame on the picture.
            painter.drawRect(place.adjusted(0, 0, -1, -1));
        } else {
            PaintPlainCover(painter, tile, square);
        }
        const QRect text(rect.left() + kPadding, square.bottom() + kPadding / 2 + 1,
                         rect.width() - 2 * kPadding, (kTextLines + 1) * LineHeight());
        painter.setPen(tile.greyed ? QColor(0x60, 0x60, 0x60) : Qt::black);
        const int lines = DrawLabel(painter, tile.label, text);
        // Restored before the note, which stays fully legible on a faded tile, and for the tiles
        // painted after this one.
        painter.setOpacity(1.0);
        if (!tile.note.isEmpty()) {
            painter.setPen(QColor(0x80, 0x00, 0x00));
            painter.setFont(LabelFont());
            // The note follows the lines that the label really took: under a label of one line it
            // stands on the second line, not the third.
            painter.drawText(
                QRect(text.left(), text.top() + lines * LineHeight(), text.width(), LineHeight()),
                Qt::AlignHCenter | Qt::AlignTop, tile.note);
        }
    }

    // A cover without a picture: a placeholder while the picture is being read, else a plain
    // cover carrying the label.
    void PaintPlainCover(QPainter& painter, const Tile& tile, const QRect& square) const {
        // Three quarters as wide as high, centred: a square of 100 gives a cover 75 wide, starting
        // 12 pixels in.
        const int width = square.width() * 3 / 4;
        const QRect cover(square.left() + (square.width() - width) / 2, square.top(), width,
                          square.height());
        // A greyed tile gets the cover with its label at once, without waiting for SetTilePlain.
        if (!tile.plain && !tile.greyed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xEE, 0xEE, 0xEE));
            painter.drawRoundedRect(cover, 6, 6);
            return;
        }
        painter.setPen(QPen(QColor(0x20, 0x40, 0x70), 1));
        painter.setBrush(tile.greyed ? QColor(0xB0, 0xB0, 0xB0) : QColor(0x3A, 0x6E, 0xA5));
        painter.drawRoundedRect(cover, 6, 6);
        painter.setPen(Qt::white);
        QFont font = LabelFont();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(cover.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                         Qt::AlignCenter | Qt::TextWordWrap, tile.label);
    }

    // Draws the label centred in at most two lines, the second cut with an ellipsis; returns
    // the lines drawn.
    int DrawLabel(QPainter& painter, const QString& label, const QRect& box) const {
        const QFont font = LabelFont();
        painter.setFont(font);
        const QFontMetrics metrics(font);
        QTextLayout layout(label, font);
        QTextOption option(Qt::AlignHCenter);
        // Breaks between words where it can, but inside a word that is wider than the tile.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        while (lines.size() < kTextLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(box.width());
            const bool lastShown = lines.size() == kTextLines - 1;
            // The last line shown takes all the remaining text, not just what fits, so that
            // elidedText below has something to cut and adds the ellipsis.
            lines.append(lastShown ? label.mid(line.textStart())
                                   : label.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        for (int i = 0; i < lines.size(); ++i) {
            // The space at which a line was broken is trimmed, as it would push the text off
            // centre.
            const QString shown =
                metrics.elidedText(lines[i].trimmed(), Qt::ElideRight, box.width());
            painter.drawText(
                QRect(box.left(), box.top() + i * LineHeight(), box.width(), LineHeight()),
                Qt::AlignHCenter | Qt::AlignTop, shown);
        }
        return static_cast<int>(lines.size());
    }

    void ForgetItems() {
        // An id of 0 belongs to a tile that was never asked for. Deleting by id destroys the
        // TileItem as well as its registration.
        for (QAccessible::Id id : m_items)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

    std::shared_ptr<CTileList::State> m_shared; // the list may go first
    // Refers into *m_shared, so m_shared must stay declared before it: members are initialised in
    // order of declaration.
    CTileList::State& m_state;
    // This, m_reachTop and m_rect have one entry per tile, in the order of State::tiles, as of the
    // last Layout.
    std::vector<Place> m_places;
    std::vector<int> m_reachTop; // how far up showing a tile scrolls: to its heading
    std::vector<QRect> m_rect;
    std::vector<std::pair<QRect, QString>> m_headings;
    // Grown by Item as tiles are asked for; 0 where no interface was made.
    std::vector<QAccessible::Id> m_items;
    QElapsedTimer m_typed;
    QString m_prefix;
};

bool TileItem::isValid() const {
    return m_index < int(m_view->Tiles().tiles.size());
}

QWindow* TileItem::window() const {
    return m_view->windowHandle();
}

QAccessibleInterface* TileItem::parent() const {
    return QAccessible::queryAccessibleInterface(m_view);
}

QString TileItem::text(QAccessible::Text which) const {
    if (!isValid())
        return QString();
    const Tile& tile = m_view->Tiles().tiles[size_t(m_index)];
    return which == QAccessible::Name          ? tile.label
           : which == QAccessible::Description ? tile.note
                                               : QString();
}

QRect TileItem::rect() const {
    const QRect local = m_view->TileRect(m_index);
    // TileRect is relative to the viewport, so it is the viewport that maps it to the screen. A
    // tile scrolled out of sight gets a place outside the visible list.
    return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State TileItem::state() const {
    QAccessible::State state;
    state.selectable = true;
    state.focusable = true;
    const bool selected = isValid() && m_index == m_view->Tiles().selection;
    state.selected = selected;
    state.focused = selected && m_view->hasFocus();
    // Disabled only describes the faded look; the tile remains selectable and focusable, as the
    // flags above say.
    state.disabled = isValid() && m_view->Tiles().tiles[size_t(m_index)].greyed;
    return state;
}

// The list itself: its tiles are its children, the selected one its focus.
class TileListAccessible : public QAccessibleWidget {
public:
    explicit TileListAccessible(TileView* view)
        : QAccessibleWidget(view, QAccessible::List), m_view(view) {}
    int childCount() const override { return int(m_view->Tiles().tiles.size()); }
    QAccessibleInterface* child(int index) const override { return m_view->Item(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Comparing pointers works because Item returns the same interface for an index each time.
        // The search makes the interfaces of the tiles it passes.
        for (int i = 0; i < childCount(); ++i)
            if (m_view->Item(i) == child)
                return i;
        return -1;
    }
    // The selected tile carries the focus, so that it is what a screen reader presents.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The list and its tile would otherwise both claim the focus. Without a selection the list
        // keeps it.
        if (m_view->hasFocus() && m_view->Tiles().selection >= 0)
            state.focused = false;
        return state;
    }
    QAccessibleInterface* focusChild() const override {
        return m_view->hasFocus() ? m_view->Item(m_view->Tiles().selection) : nullptr;
    }

private:
    TileView* m_view;
};

// Qt tries each installed factory for an object; null for anything but a TileView leaves the
// object to the others.
QAccessibleInterface* TileListFactory(const QString&, QObject* object) {
    if (auto* view = dynamic_cast<TileView*>(object))
        return new TileListAccessible(view);
    return nullptr;
}

// Null for a missing widget as well, which lets the list's methods run before the widget is
// created: they then change the State alone.
TileView* ViewOf(QWidget* widget) {
    return dynamic_cast<TileView*>(widget);
}

} // namespace

CTileList::CTileList() : m_pState(std::make_shared<State>()) {}

CTileList::~CTileList() = default;

BOOL CTileList::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, int pictureSide) {
    // Stored before the window is created, because CreateWidget copies it into the State.
    m_nPictureSide = pictureSide;
    return CWnd::Create("TILELIST", "", style, rect, parent, id);
}

QWidget* CTileList::CreateWidget(const CREATESTRUCT& cs) {
    // A static's initialiser runs once, so the factory is installed a single time however many
    // lists are made.
    static const bool factory = [] {
        QAccessible::installFactory(TileListFactory);
        return true;
    }();
    (void)factory;
    m_pState->pictureSide = m_nPictureSide;
    QWidget* parent = cs.hwndParent ? cs.hwndParent->Widget() : nullptr;
    return new TileView(this, m_pState, parent);
}

// Opens the group that the following AddTile calls fill. The view is not told, since a group shows
// nothing until it has a tile.
void CTileList::AddGroup(const char* heading) {
    m_pState->groups.push_back(Group{ToQt(heading)});
}

int CTileList::AddTile(const char* label, const char* note, BOOL greyed) {
    // Tiles added without a group go into one with no heading, so Layout always finds a group for
    // a tile.
    if (m_pState->groups.empty())
        AddGroup("");
    Tile tile;
    tile.label = ToQt(label);
    tile.note = ToQt(note);
    tile.greyed = greyed != FALSE;
    tile.group = static_cast<int>(m_pState->groups.size()) - 1;
    m_pState->tiles.push_back(std::move(tile));
    if (m_pState->selection < 0)
        m_pState->selection = 0;
    if (TileView* view = ViewOf(m_pWidget))
        view->Changed();
    return static_cast<int>(m_pState->tiles.size()) - 1;
}

void CTileList::SetTilePicture(int index, const CBitmap* picture) {
    if (index < 0 || index >= GetTileCount())
        return;
    Tile& tile = m_pState->tiles[size_t(index)];
    // A null picture, or one without an image, takes the old picture away and brings the cover
    // back. The tile's size does not depend on its picture, so repainting is enough and no layout
    // is needed.
    tile.picture = picture && picture->Image() ? *picture->Image() : QImage();
    if (TileView* view = ViewOf(m_pWidget))
        view->viewport()->update(view->TileRect(index));
}

void CTileList::SetTilePlain(int index) {
    if (index < 0 || index >= GetTileCount())
        return;
    m_pState->tiles[size_t(index)].plain = true;
    if (TileView* view = ViewOf(m_pWidget))
        view->viewport()->update(view->TileRect(index));
}

void CTileList::DeleteAllTiles() {
    m_pState->tiles.clear();
    // The groups go too, so tiles added next need a new AddGroup to have a heading.
    m_pState->groups.clear();
    m_pState->selection = -1;
    if (TileView* view = ViewOf(m_pWidget))
        view->Changed();
}

void CTileList::SetEmptyText(const char* text) {
    m_pState->emptyText = ToQt(text);
    if (TileView* view = ViewOf(m_pWidget))
        view->viewport()->update();
}

int CTileList::GetTileCount() const {
    return static_cast<int>(m_pState->tiles.size());
}

CString CTileList::GetTileLabel(int index) const {
    if (index < 0 || index >= GetTileCount())
        return CString();
    return FromQt(m_pState->tiles[size_t(index)].label);
}

int CTileList::GetSelection() const {
    return m_pState->selection;
}

void CTileList::SetSwitchKeys(UINT first, UINT second) {
    m_pState->switchKeys[0] = first;
    m_pState->switchKeys[1] = second;
}

void CTileList::SetScanMark(int first, int count, COLORREF colour, int width, int gap) {
    TileView* view = ViewOf(m_pWidget);
    // The old mark's area has to be taken before the fields change, since MarkRect computes it
    // from them; the second update covers the new mark.
    if (view)
        view->viewport()->update(view->MarkRect());
    m_pState->markFirst = first;
    m_pState->markCount = count;
    m_pState->markColour = QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    m_pState->markWidth = width;
    m_pState->markGap = gap;
    if (view)
        view->viewport()->update(view->MarkRect());
}

std::vector<int> CTileList::RowSizes() const {
    if (TileView* view = ViewOf(m_pWidget))
        return view->RowSizes();
    // Without a view there is no width to wrap at, so all tiles count as one row.
    return {GetTileCount()};
}

void CTileList::SetSelection(int index) {
    if (index < 0 || index >= GetTileCount())
        return;
    // The view also scrolls to the tile and presents it to assistive technology, but sends the
    // parent no notice.
    if (TileView* view = ViewOf(m_pWidget))
        view->Select(index, false);
    else
        m_pState->selection = index;
}
