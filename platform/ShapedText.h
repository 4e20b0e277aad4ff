#pragma once
// Text that must be shaped to be read: letters that join or change with their neighbours, and
// text that runs right to left. Latin, Greek and Cyrillic text is not shaped: it keeps the
// whole-pixel advances of Windows, without kerning or ligatures. For platform sources only.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <memory>

class QPaintDevice;
class QPainter;

namespace platform {

// True when the text holds a letter of a script other than Latin, Greek and Cyrillic, or a
// character that runs right to left.
bool NeedsShaping(const QString& text);

// A text shaped as one line, its direction that of its first strong character.
class ShapedLine {
public:
    ShapedLine(const QString& text, const QFont& font, QPaintDevice* device);

    // The advance of the whole line in pixels.
    int Width() const { return m_width; }
    // Draws the line with its left edge at x and its baseline at y.
    void Draw(QPainter* painter, int x, int baseline) const;

private:
    QList<QGlyphRun> m_runs;
    qreal m_ascent = 0;
    int m_width = 0;
};

// The text shaped in the font for the device. Captions are drawn again on every paint, so the
// lines shaped last are kept and handed out again.
std::shared_ptr<const ShapedLine> Shape(const QString& text, const QFont& font,
                                        QPaintDevice* device);

} // namespace platform
