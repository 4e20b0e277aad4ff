#include "platform/ShapedText.h"

#include <QList>
#include <QPainter>
#include <QTextLayout>

namespace platform {
namespace {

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

} // namespace

bool NeedsShaping(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (!IsUnshapedScript(QChar::script(c)) || RunsRightToLeft(QChar::direction(c)))
            return true;
    return false;
}

ShapedText::ShapedText(const QString& text, const QFont& font, QPaintDevice* device)
    : m_layout(text, ShapingFont(font), device) {
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    if (line.isValid()) {
        // Columns, not a width: the line takes the whole text and starts at its left edge.
        line.setNumColumns(static_cast<int>(text.size()));
        line.setPosition(QPointF(0, 0));
    }
    m_layout.endLayout();
    if (line.isValid())
        m_width = qRound(line.naturalTextWidth());
}

void ShapedText::Draw(QPainter* painter, int x, int baseline) const {
    if (m_layout.lineCount() == 0)
        return;
    m_layout.draw(painter, QPointF(x, baseline - m_layout.lineAt(0).ascent()));
}

} // namespace platform
