#include "page_parts/staff/kit/ui/admin_card.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace admin_card_detail {
constexpr QMargins kOuter(16, 10, 16, 2);
constexpr int kInner = 14;
constexpr qreal kRadius = 12;
}  // namespace admin_card_detail

AdminCard::AdminCard(QWidget* child, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_child(child), m_onTap(std::move(onTap)) {
    namespace d = admin_card_detail;
    setObjectName(QStringLiteral("admin-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(d::kOuter.left() + d::kInner, d::kOuter.top() + d::kInner,
                               d::kOuter.right() + d::kInner, d::kOuter.bottom() + d::kInner);
    if (m_child) column->addWidget(m_child);
    if (m_onTap) setCursor(Qt::PointingHandCursor);
}

void AdminCard::paintEvent(QPaintEvent*) {
    namespace d = admin_card_detail;
    const ThemeColor& theme = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(d::kOuter));
    QPainterPath shadow;
    shadow.addRoundedRect(box.translated(0, 2), d::kRadius, d::kRadius);
    QColor shade = theme.primary();
    shade.setAlpha(20);
    p.fillPath(shadow, shade);
    QPainterPath card;
    card.addRoundedRect(box, d::kRadius, d::kRadius);
    p.fillPath(card, theme.isDark() ? QColor(0xFF2C2C2C) : QColor(Qt::white));
}

void AdminCard::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(admin_card_detail::kOuter));
    if (m_onTap && event->button() == Qt::LeftButton && box.contains(event->position())) m_onTap();
}

ApproveRejectBar::ApproveRejectBar(ApproveRejectBarArgs args, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(10);
    m_reject = new QPushButton(args.rejectText.isEmpty() ? zk::tr(QStringLiteral("admin_reject")) : args.rejectText, this);
    m_reject->setObjectName(QStringLiteral("admin-reject"));
    // The danger border only while rejecting is possible.
    m_reject->setProperty("variant", args.onReject ? QStringLiteral("dangerOutlined") : QStringLiteral("outlined"));
    m_reject->setEnabled(static_cast<bool>(args.onReject));
    m_approve = new QPushButton(args.approveText.isEmpty() ? zk::tr(QStringLiteral("admin_approve")) : args.approveText, this);
    m_approve->setObjectName(QStringLiteral("admin-approve"));
    m_approve->setProperty("variant", QStringLiteral("filled"));
    m_approve->setEnabled(static_cast<bool>(args.onApprove));
    for (QPushButton* b : {m_reject, m_approve}) b->setMinimumWidth(0);
    row->addWidget(m_reject, 1);
    row->addWidget(m_approve, 1);
    if (args.onReject) connect(m_reject, &QPushButton::clicked, this, std::move(args.onReject));
    if (args.onApprove) connect(m_approve, &QPushButton::clicked, this, std::move(args.onApprove));
}

}  // namespace zk
