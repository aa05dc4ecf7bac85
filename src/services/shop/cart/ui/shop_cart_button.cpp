/*
 * Shows a cart icon and keeps a count badge over its corner. The constructor subscribes to the
 * shared ShopCartCount, draws what it holds and asks it to ensure a value; later changes come back
 * through redraw(), which sets the text and then calls place(). A press runs the open task
 * detached and redraws when it ends.
 */
#include "services/shop/cart/ui/shop_cart_button.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/shop/cart/shop_cart_count.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace zk {

namespace shop_cart_button_detail {

// The badge sits 8 points above the icon and reaches 14 points past its end.
constexpr int kAbove = 8;
constexpr int kBeyond = 14;

// The button may be destroyed while the page is open. The redraw callback captures the bare button
// pointer, so self has to be tested after the await and before the call.
QCoro::Task<> openThenRedraw(std::function<QCoro::Task<>()> open, QPointer<ShopCartButton> self,
                             std::function<void()> redraw) {
    auto opening = open();
    co_await opening;
    if (self) redraw();
}

}  // namespace shop_cart_button_detail

ShopCartButton::ShopCartButton(ShopCartCount& count, std::function<QCoro::Task<>()> open, QWidget* parent)
    : QWidget(parent), m_count(count), m_open(std::move(open)) {
    namespace d = shop_cart_button_detail;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, d::kAbove, d::kBeyond, 0);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("shop_cart_button"));
    m_button->setToolTip(zk::tr(QStringLiteral("shopc_cart_title")));
    m_button->setIcon(AppIcons::themed(AppIcon::cart));
    m_button->setIconSize(QSize(24, 24));
    m_button->setAutoRaise(true);
    row->addWidget(m_button);
    m_badge = new AppBadge(QString(), BadgeTone::critical, std::nullopt, this);
    m_badge->setObjectName(QStringLiteral("shop_cart_badge"));
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();
    connect(m_button, &QToolButton::clicked, this, [this] { press(); });
    m_count.changes().changes(this, [this](int) {
        redraw();
        // A change can leave the count without a value; the badge is then hidden and the value
        // asked for again.
        if (!m_count.value()) m_count.ensure();
    });
    redraw();
    m_count.ensure();
}

// 99 gives "99" and 100 gives "99+"; the empty string makes redraw() hide the badge.
QString ShopCartButton::label(qint64 count) {
    if (count <= 0) return {};
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

// isHidden() reports the badge's own hide state, so the text is right even before the window is
// shown.
QString ShopCartButton::shownText() const { return m_badge->isHidden() ? QString() : m_badge->text(); }

void ShopCartButton::redraw() {
    const QString text = label(m_count.value().value_or(0));
    m_badge->setText(text);
    m_badge->setVisible(!text.isEmpty());
    place();
}

// The badge is outside the layout and is placed by hand in the margins kept free above and beyond
// the icon. QRect::right() is one less than the true edge, hence the + 1: with that edge at 32, a
// badge 20 wide starts at 32 + 14 - 20 = 26.
void ShopCartButton::place() {
    const QSize size = m_badge->sizeHint();
    const QRect icon = m_button->geometry();
    m_badge->setGeometry(icon.right() + 1 + shop_cart_button_detail::kBeyond - size.width(),
                         icon.top() - shop_cart_button_detail::kAbove, size.width(), size.height());
    m_badge->raise();
}

void ShopCartButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ShopCartButton::press() {
    if (!m_open) return;
    runDetached(shop_cart_button_detail::openThenRedraw(m_open, QPointer<ShopCartButton>(this), [this] { redraw(); }),
                QStringLiteral("shop cart button"));
}

}  // namespace zk
