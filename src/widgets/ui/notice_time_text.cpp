#include "widgets/ui/notice_time_text.h"

#include <QEvent>
#include <QFontMetrics>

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

void NoticeTimeText::fit() {
    const int room = std::min(width(), maximumWidth());
    const bool tooWide = isVisible() && fontMetrics().horizontalAdvance(m_full) > room;
    const QString shown = tooWide && m_full.contains(QLatin1Char(' ')) ? m_full.section(QLatin1Char(' '), 0, 0) : m_full;
    if (text() != shown) setText(shown);
}

}  // namespace zk
