#include "widgets/ui/scaled_label.h"
#include "widgets/ui/plain_tool_tip.h"

#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace zk {

ScaledLabel::ScaledLabel(const QString& text, double points, QWidget* parent, bool elide)
    : QLabel(parent), m_full(text), m_points(points), m_elide(elide) {
    setTextFormat(Qt::PlainText);  // names come from the server
    applyFont();
    refit();
}

void ScaledLabel::setFullText(const QString& text) {
    m_full = text;
    refit();
}

void ScaledLabel::setMaxLines(int lines) {
    lines = std::max(1, lines);
    if (lines == m_maxLines) return;
    m_maxLines = lines;
    refit();
    updateGeometry();
}

void ScaledLabel::setWholeWords(double minScale) {
    minScale = std::clamp(minScale, 0.5, 1.0);
    if (m_wholeWords && minScale == m_minScale) return;
    m_wholeWords = true;
    m_minScale = minScale;
    refit();
    updateGeometry();
}

namespace {

// The text in at most maxLines lines of at most width that break between
// words only; empty when the words do not fit so.
QStringList wholeWordLines(const QString& text, const QFont& font, int width, int maxLines) {
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(opt);
    QStringList lines;
    bool fits = true;
    layout.beginLayout();
    while (fits) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // A word wider than the line runs past it instead of breaking.
        fits = int(lines.size()) < maxLines && line.naturalTextWidth() <= width;
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return fits ? lines : QStringList();
}

// The text laid out in lines of at most width, the last of maxLines lines cut
// with an ellipsis when the text runs on.
QString wrapElided(const QString& text, const QFont& font, int width, int maxLines) {
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    QStringList lines;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (int(lines.size()) == maxLines - 1) {
            // The last line takes the rest of the text, cut to fit.
            lines << fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QSize ScaledLabel::sizeHint() const {
    const QSize s = QLabel::sizeHint();
    if (!m_elide) return s;
    const QMargins m = contentsMargins();
    const QFontMetrics fm(font());
    const int h = m_maxLines > 1 ? std::max(s.height(), fm.lineSpacing() * int(text().count(QLatin1Char('\n')) + 1))
                                 : s.height();
    return {fm.horizontalAdvance(m_full) + m.left() + m.right() + 2, h};
}

QSize ScaledLabel::minimumSizeHint() const {
    const QSize s = QLabel::minimumSizeHint();
    return m_elide ? QSize(0, s.height()) : s;
}

void ScaledLabel::applyFont() {
    if (m_applying) return;
    m_applying = true;
    QFont f = font();
    m_basePoints = m_points * (parentWidget() ? KitTextScale::of(parentWidget()) : 1.0);
    f.setPointSizeF(m_basePoints);
    if (f != font()) setFont(f);
    m_applying = false;
}

void ScaledLabel::refit() {
    if (!m_elide) {
        setText(m_full);
        return;
    }
    const int w = width() > 0 ? width() : 10000;
    if (m_wholeWords) {
        const int room = std::max(1, contentsRect().width() > 0 ? contentsRect().width() : w);
        // The asked size first, then a little smaller each step down to the floor.
        QFont f = font();
        const double base = m_basePoints > 0 ? m_basePoints : f.pointSizeF();
        const double floor = base * m_minScale;
        for (double pt = base;; pt = std::max(floor, pt - base * 0.05)) {
            f.setPointSizeF(pt);
            const QStringList lines = wholeWordLines(m_full, f, room, m_maxLines);
            if (!lines.isEmpty() || m_full.trimmed().isEmpty()) {
                if (f != font()) setFont(f);
                setText(lines.join(QLatin1Char('\n')));
                setPlainToolTip(this, QString());
                return;
            }
            if (pt <= floor) break;
        }
        // Even the smallest size cannot hold the words: cut the last line, the whole text in the tooltip.
        if (f != font()) setFont(f);
        setText(wrapElided(m_full, f, room, m_maxLines));
        setPlainToolTip(this, m_full);
        return;
    }
    if (m_maxLines > 1)
        setText(wrapElided(m_full, font(), std::max(1, contentsRect().width() > 0 ? contentsRect().width() : w),
                           m_maxLines));
    else
        setText(QFontMetrics(font()).elidedText(m_full, Qt::ElideRight, w));
    const bool whole = m_maxLines > 1 ? !text().endsWith(QChar(0x2026)) : text() == m_full;
    setPlainToolTip(this, whole ? QString() : m_full);
}

void ScaledLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::ParentChange) {
        applyFont();
        refit();
    }
}

void ScaledLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    refit();
}

void ScaledLabel::showEvent(QShowEvent* e) {
    applyFont();
    refit();
    QLabel::showEvent(e);
}

}  // namespace zk
