#include "widgets/ui/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace zk {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    m_full = text;
    setText(text);
    updateGeometry();
}

QString ElidedLabel::shownText() const {
    ensurePolished();
    return fontMetrics().elidedText(m_full, Qt::ElideRight, contentsRect().width() - 2 * margin());
}

// Asks for the whole text; the layout may give less and the text is cut.
QSize ElidedLabel::sizeHint() const {
    ensurePolished();  // the style sheet's font decides the width
    const QMargins m = contentsMargins();
    // A little slack: eliding measures the drawn extent, which can pass the advance.
    const QFontMetrics fm = fontMetrics();
    const int textWidth = qMax(fm.horizontalAdvance(m_full), fm.boundingRect(m_full).width()) + 2;
    return QSize(textWidth + m.left() + m.right() + 2 * margin(),
                 QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void ElidedLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) updateGeometry();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, static_cast<int>(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(m_full, Qt::ElideRight, r.width()), foregroundRole());
}

}  // namespace zk
