#include "platform/ShapedText.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include "platform/FontTable.h"

namespace platform {
namespace {

// Enough for the captions and titles of the pages a reader turns between.
constexpr qsizetype kMaxShapedLines = 512;

bool IsUnshapedScript(QChar::Script script) {
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

// Digits and punctuation of Arabic text are of the common script but run right to left.
bool RunsRightToLeft(QChar::Direction direction) {
    switch (direction) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return true;
    default:
        return false;
    }
}

// The caption fonts turn shaping, kerning and ligatures off to keep Windows' advances; the
// scripts that are shaped need all three.
QFont ShapingFont(QFont font) {
    font.setStyleStrategy(QFont::PreferDefault);
    font.setKerning(true);
    return font;
}

// Qt notes every face it passes over for a script that the face has no tables for, on its way
// to the fallback font that has them. That search is how every script finds its font, not a
// fault, so the note is dropped; every other message goes on as before.
QtMessageHandler g_nextMessageHandler = nullptr;

void DropFontFallbackNotes(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("  OpenType support missing for")))
        return;
    g_nextMessageHandler(type, context, message);
}

void DropFontFallbackNotesFromNowOn() {
    if (!g_nextMessageHandler)
        g_nextMessageHandler = qInstallMessageHandler(DropFontFallbackNotes);
}

struct ShapeKey {
    QString text;
    QFont font;
    int dpiX;
    int dpiY;
    bool operator==(const ShapeKey&) const = default;
};

size_t qHash(const ShapeKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.dpiX, key.dpiY);
}

} // namespace

bool NeedsShaping(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (!IsUnshapedScript(QChar::script(c)) || RunsRightToLeft(QChar::direction(c)))
            return true;
    return false;
}

ShapedLine::ShapedLine(const QString& text, const QFont& font, QPaintDevice* device) {
    QTextLayout layout(text, ShapingFont(font), device);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // Columns, not a width: the line takes the whole text and starts at its left edge.
        line.setNumColumns(static_cast<int>(text.size()));
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (!line.isValid())
        return;
    m_runs = line.glyphRuns();
    m_ascent = line.ascent();
    m_width = qRound(line.naturalTextWidth());
}

void ShapedLine::Draw(QPainter* painter, int x, int baseline) const {
    const QPointF origin(x, baseline - m_ascent);
    for (const QGlyphRun& run : m_runs)
        painter->drawGlyphRun(origin, run);
}

std::shared_ptr<const ShapedLine> Shape(const QString& text, const QFont& font,
                                        QPaintDevice* device) {
    const ShapeKey key{text, font, device ? device->logicalDpiX() : 0,
                       device ? device->logicalDpiY() : 0};
    // Shaped lines hold on to the fonts they were shaped in; the table lets them go in time.
    static FontTable<ShapeKey, std::shared_ptr<const ShapedLine>> lines(kMaxShapedLines);
    DropFontFallbackNotesFromNowOn();
    return lines.Find(key, [&] { return std::make_shared<const ShapedLine>(text, font, device); });
}

} // namespace platform
