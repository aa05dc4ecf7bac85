/*
 * Keeps the whole time text in m_full and shows as much of it as the width allows. fit() picks the
 * whole text or its first part after each change of time, size, visibility or font, and paintEvent
 * scales down what is still too wide.
 */
#include "widgets/ui/notice_time_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace zk {

NoticeTimeText::NoticeTimeText(qint64 seconds, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("notice_time_text"));
    setTextFormat(Qt::PlainText);
    setSeconds(seconds);
}

void NoticeTimeText::setSeconds(qint64 seconds, const TimeBasis& basis) {
    m_full = localShortTimeText(seconds * 1000, basis);
    fit();
}

void NoticeTimeText::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    fit();
}

void NoticeTimeText::showEvent(QShowEvent* e) {
    // A width set while hidden arrives before the label counts as visible.
    QLabel::showEvent(e);
    fit();
}

void NoticeTimeText::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) fit();
}

qreal NoticeTimeText::shownScale() const {
    const int room = contentsRect().width();
    const int wide = fontMetrics().horizontalAdvance(text());
    // Without room the scale is 1, which also avoids a scale of zero. Otherwise 40 of room for a
    // text 50 wide gives 0.8.
    if (room <= 0 || wide <= room) return 1.0;
    return qreal(room) / qreal(wide);
}

void NoticeTimeText::paintEvent(QPaintEvent* e) {
    const qreal scale = shownScale();
    if (scale >= 1.0) {
        QLabel::paintEvent(e);
        return;
    }
    // Shrunk about the end edge and the middle line, as the label aligns it.
    QPainter p(this);
    const QRect r = contentsRect();
    const QFontMetrics fm = fontMetrics();
    const qreal w = fm.horizontalAdvance(text()) * scale;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal x = rtl ? r.left() : r.right() + 1 - w;
    const qreal y = r.top() + (r.height() - fm.height() * scale) / 2.0;
    p.translate(x, y);
    p.scale(scale, scale);
    p.setPen(palette().color(foregroundRole()));
    // The origin is now the text's top left corner, and drawText wants the baseline, one ascent
    // below it.
    p.drawText(QPointF(0, fm.ascent()), text());
}

void NoticeTimeText::fit() {
    const int room = std::min(width(), maximumWidth());
    const bool tooWide = isVisible() && fontMetrics().horizontalAdvance(m_full) > room;
    // Cuts at the first space, so "03-12 14:05" becomes "03-12". A text without a space stays
    // whole and is left to paintEvent.
    const QString shown = tooWide && m_full.contains(QLatin1Char(' ')) ? m_full.section(QLatin1Char(' '), 0, 0) : m_full;
    // setText can lead to another resize and so back here; the comparison ends that round.
    if (text() != shown) setText(shown);
}

}  // namespace zk
