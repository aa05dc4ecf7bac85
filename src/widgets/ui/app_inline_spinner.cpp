#include "widgets/ui/app_inline_spinner.h"

#include "themes/themes.h"

#include <QPainter>
#include <QVariantAnimation>

namespace zk {

AppInlineSpinner::AppInlineSpinner(QWidget* parent) : QWidget(parent), m_turn(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("app_inline_spinner"));
    setFixedSize(kSize, kSize);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

bool AppInlineSpinner::turning() const { return m_turn->state() == QAbstractAnimation::Running; }

void AppInlineSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_turn->start();
}

void AppInlineSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_turn->stop();
}

void AppInlineSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(presentThemeColor().primary(), 2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    const int start = static_cast<int>(-m_turn->currentValue().toDouble() * 16);
    p.drawArc(r, start, 270 * 16);
}

}  // namespace zk
