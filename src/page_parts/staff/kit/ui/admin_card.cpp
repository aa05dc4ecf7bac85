#include "page_parts/staff/kit/ui/admin_card.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/row_bands.h"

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
constexpr int kCorner = 12;  // kRadius in whole pixels
constexpr int kShadow = 2;   // the shadow's drop below the card
constexpr int kSampleBand = 8;  // points of the corners' sample drawn at a time

// The card on p: its shadow kShadow below, then the card over it.
void paintCard(QPainter& p, const QRectF& box, const QColor& card, const QColor& shade) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shadow;
    shadow.addRoundedRect(box.translated(0, kShadow), kRadius, kRadius);
    p.fillPath(shadow, shade);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(path, card);
}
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
    const QRect box = rect().marginsRemoved(d::kOuter);
    QColor shade = theme.primary();
    shade.setAlpha(20);
    const QColor card = theme.isDark() ? QColor(0xFF2C2C2C) : QColor(Qt::white);
    const qreal dpr = devicePixelRatioF();
    const int scale = qRound(dpr);
    // A tall antialiased path is filled in parts on Qt's thread pool and the drawing
    // thread waits for them, long on a busy machine; so only the corners are drawn
    // as the path draws them (made once), the rest as plain rectangles.
    const int r = d::kCorner, s = d::kShadow;
    if (box.width() < 2 * r + 2 || box.height() < 2 * r + 2 || scale < 1 || dpr != qreal(scale)) {
        d::paintCard(p, QRectF(box), card, shade);
        return;
    }
    const QSize sample(2 * r + 2, 2 * r + 2);
    if (m_corners.isNull() || m_cornersCard != card || m_cornersShade != shade || m_corners.devicePixelRatio() != dpr) {
        m_corners = QImage((sample + QSize(0, s)) * scale, QImage::Format_ARGB32_Premultiplied);
        m_corners.setDevicePixelRatio(dpr);
        m_corners.fill(Qt::transparent);
        QPainter c(&m_corners);
        // A few rows at a time: even this small path has enough spans to be split.
        paintInRowBands(c, QRect(0, 0, sample.width(), sample.height() + s), d::kSampleBand, [&](const QRect&) {
            d::paintCard(c, QRectF(QPointF(0, 0), QSizeF(sample)), card, shade);
        });
        m_cornersCard = card;
        m_cornersShade = shade;
    }
    const auto corner = [&](QPoint at, QRect from) {
        p.drawImage(at, m_corners, QRect(from.topLeft() * scale, from.size() * scale));
    };
    const int right = box.x() + box.width(), bottom = box.y() + box.height();
    corner(box.topLeft(), QRect(0, 0, r, r));
    corner(QPoint(right - r, box.y()), QRect(sample.width() - r, 0, r, r));
    corner(QPoint(box.x(), bottom - r), QRect(0, sample.height() - r, r, r + s));
    corner(QPoint(right - r, bottom - r), QRect(sample.width() - r, sample.height() - r, r, r + s));
    p.fillRect(QRect(box.x() + r, box.y(), box.width() - 2 * r, box.height()), card);
    p.fillRect(QRect(box.x(), box.y() + r, r, box.height() - 2 * r), card);
    p.fillRect(QRect(right - r, box.y() + r, r, box.height() - 2 * r), card);
    p.fillRect(QRect(box.x() + r, bottom, box.width() - 2 * r, s), shade);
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
    m_reject = new QPushButton(args.rejectText.isEmpty() ? zk::tr(QStringLiteral("admin_reject")) : plainButtonText(args.rejectText), this);
    m_reject->setObjectName(QStringLiteral("admin-reject"));
    // The danger border only while rejecting is possible.
    m_reject->setProperty("variant", args.onReject ? QStringLiteral("dangerOutlined") : QStringLiteral("outlined"));
    m_reject->setEnabled(static_cast<bool>(args.onReject));
    m_approve = new QPushButton(args.approveText.isEmpty() ? zk::tr(QStringLiteral("admin_approve")) : plainButtonText(args.approveText), this);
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
