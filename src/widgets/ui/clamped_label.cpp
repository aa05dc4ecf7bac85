#include "widgets/ui/clamped_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace zk {

ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(maxLines, 0)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void ClampedLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ClampedLabel::setMaxLines(int maxLines) {
    m_maxLines = std::max(maxLines, 0);
    updateGeometry();
    update();
}

void ClampedLabel::setLineHeight(double factor) {
    m_lineHeight = std::max(factor, 0.5);
    updateGeometry();
    update();
}

void ClampedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void ClampedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

int ClampedLabel::lineStep() const { return int(std::ceil(fontMetrics().height() * m_lineHeight)); }

QStringList ClampedLabel::shownLines(int w) const {
    QStringList out;
    if (m_text.isEmpty() || w <= 0) return out;
    const QFontMetrics fm = fontMetrics();
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(w);
        QString shown = text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
        const bool more = line.textStart() + line.textLength() < text.size();
        if (m_maxLines > 0 && out.size() == m_maxLines - 1 && more) {
            // The last allowed line, with text left over: cut it and end it with an ellipsis.
            const QString ellipsis(QChar(0x2026));
            while (!shown.isEmpty() && fm.horizontalAdvance(shown + ellipsis) > w) shown.chop(1);
            out << shown.trimmed() + ellipsis;
            break;
        }
        out << shown;
    }
    layout.endLayout();
    return out;
}

int ClampedLabel::heightForWidth(int w) const { return int(shownLines(w).size()) * lineStep(); }

QSize ClampedLabel::sizeHint() const {
    const int w = std::min(fontMetrics().horizontalAdvance(m_text) + 1, 320);
    return QSize(w, heightForWidth(w));
}

QSize ClampedLabel::minimumSizeHint() const { return QSize(0, m_text.isEmpty() ? 0 : lineStep()); }

void ClampedLabel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) updateGeometry();
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const int step = lineStep();
    int y = 0;
    for (const QString& line : shownLines()) {
        p.drawText(QRect(0, y, width(), step), int(m_alignment | Qt::AlignVCenter | Qt::TextSingleLine), line);
        y += step;
    }
}

}  // namespace zk
