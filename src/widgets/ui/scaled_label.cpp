#include "widgets/ui/scaled_label.h"
#include "widgets/ui/plain_tool_tip.h"

#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QFontMetrics>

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

QSize ScaledLabel::sizeHint() const {
    const QSize s = QLabel::sizeHint();
    if (!m_elide) return s;
    const QMargins m = contentsMargins();
    return {QFontMetrics(font()).horizontalAdvance(m_full) + m.left() + m.right() + 2, s.height()};
}

QSize ScaledLabel::minimumSizeHint() const {
    const QSize s = QLabel::minimumSizeHint();
    return m_elide ? QSize(0, s.height()) : s;
}

void ScaledLabel::applyFont() {
    if (m_applying) return;
    m_applying = true;
    QFont f = font();
    f.setPointSizeF(m_points * (parentWidget() ? KitTextScale::of(parentWidget()) : 1.0));
    if (f != font()) setFont(f);
    m_applying = false;
}

void ScaledLabel::refit() {
    if (!m_elide) {
        setText(m_full);
        return;
    }
    const int w = width() > 0 ? width() : 10000;
    setText(QFontMetrics(font()).elidedText(m_full, Qt::ElideRight, w));
    setPlainToolTip(this, text() == m_full ? QString() : m_full);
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
