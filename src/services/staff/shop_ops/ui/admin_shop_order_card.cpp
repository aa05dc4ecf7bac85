/*
 * Builds the order card and the amount and caption pieces used beside it. The constructor lays out
 * the card's labels and badges once from the item it copies, so a changed order needs a new card;
 * paintEvent() draws only the background under them. The free functions hand back widgets or a
 * text with its font, and the card uses them for its own lines.
 */
#include "services/staff/shop_ops/ui/admin_shop_order_card.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/order/shop_order_text.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zk {

namespace admin_shop_order_card_detail {

// One line never wraps, two or more wrap up to a height limit, and 0 wraps without one.
QLabel* line(const QString& text, const QFont& font, int lines) {
    auto* l = new QLabel(text);
    // Names come from data, and a label left to guess could read one with tags as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(lines != 1);
    // Ignored keeps a long text from widening the card: the label takes the width it is given and
    // the rest is cut off.
    if (lines == 1) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With a line spacing of 17, two lines may take 36 pixels.
    if (lines > 1) l->setMaximumHeight(QFontMetrics(font).lineSpacing() * lines + 2);
    return l;
}

}  // namespace admin_shop_order_card_detail

QFont adminShopOpsCaptionFont() {
    QFont f;
    f.setPixelSize(KitTextScale::pixels(12));
    return f;
}

// Chooses as adminShopOpsAmount() does, so painted lines and widgets show an amount alike; a
// change to one belongs in the other.
AdminShopOpsAmountLine adminShopOpsAmountLine(const ShopOpsUnit& unit, const QString& minor) {
    if (const std::optional<ShopAmount> amount = unit.amount(minor)) {
        // As ShopAmountText at 14 points.
        QFont f;
        f.setPointSizeF(KitTextScale::points(14));
        return {shopAmountDisplay(*amount), f};
    }
    return {shopOpsMinorText(minor, unit.code), monoStyle(13)};
}

QLabel* adminShopOpsCaption(const QString& text, int lines, const QString& key) {
    QLabel* l = admin_shop_order_card_detail::line(text, adminShopOpsCaptionFont(), lines);
    QPalette p = l->palette();
    QColor c = p.color(QPalette::WindowText);
    // The colour is fixed when the label is made, so a caption made before a theme change keeps
    // its old one.
    c.setAlpha(presentThemeColor().isDark() ? 200 : 160);
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// Without a parent the widget belongs to the caller until a layout or parent takes it.
QWidget* adminShopOpsAmount(const ShopOpsUnit& unit, const QString& minor, const QString& key, QWidget* parent) {
    QWidget* out = nullptr;
    if (const std::optional<ShopAmount> amount = unit.amount(minor)) {
        ShopAmountTextArgs args;
        args.size = 14;
        out = new ShopAmountText(*amount, args, parent);
    } else {
        auto* l = new QLabel(shopOpsMinorText(minor, unit.code), parent);
        l->setTextFormat(Qt::PlainText);
        l->setFont(monoStyle(13));
        l->setWordWrap(true);
        out = l;
    }
    // Set after the branch, so the element is found by the same name in either form.
    if (!key.isEmpty()) out->setObjectName(key);
    return out;
}

AdminShopOrderCard::AdminShopOrderCard(const AdminShopOrderItem& item, std::function<void()> onTap, QWidget* parent)
    : TapTarget(parent), m_item(item) {
    namespace d = admin_shop_order_card_detail;
    setObjectName(QStringLiteral("shopops_ord_") + item.orderid);
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 18, 16, 18);
    col->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // The order id stands in when there is no order number. The label's stretch of 1 gives it the
    // room the badge leaves.
    QLabel* no = d::line(item.no.isEmpty() ? item.orderid : item.no, monoStyle(14, QFont::DemiBold), 1);
    no->setObjectName(QStringLiteral("shopops_ord_no"));
    head->addWidget(no, 1);
    head->addWidget(new AppBadge(shopOrderStateText(item.state, {}), adminShopOrderStateTone(item.state)), 0,
                    Qt::AlignVCenter);
    col->addLayout(head);

    // The row and its gap are made only when there is a mark, so a plain order shows no hole here.
    if (item.risky() || item.offPlatform) {
        col->addSpacing(6);
        auto* marks = new QWidget;
        auto* wrap = new WrapLayout(marks, 6, 6);
        wrap->setContentsMargins(0, 0, 0, 0);
        if (item.risky()) {
            auto* risk = new AppBadge(zk::tr(QStringLiteral("shopops_ord_risk")), BadgeTone::warn);
            risk->setObjectName(QStringLiteral("shopops_ord_risk_") + item.orderid);
            wrap->addWidget(risk);
        }
        if (item.offPlatform) wrap->addWidget(new AppBadge(zk::tr(QStringLiteral("shopops_dash_off_badge")), BadgeTone::neutral));
        col->addWidget(marks);
    }
    col->addSpacing(6);
    QFont body;
    body.setPixelSize(KitTextScale::pixels(14));
    // Falls back to the merchant id, so the line is never blank for want of a store name.
    col->addWidget(d::line(item.storeName.isEmpty() ? item.merchantid : item.storeName, body, 1));
    const QString sn = item.buyerSn.isEmpty() ? zk::tr(QStringLiteral("shopops_sn_gone")) : item.buyerSn;
    col->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("shopops_ord_buyer"), {{QStringLiteral("sn"), sn}})));
    col->addWidget(adminShopOpsCaption(shopOpsMethodText(item.method)));
    col->addSpacing(4);
    col->addWidget(adminShopOpsAmount(item.unit(), item.payable, QStringLiteral("shopops_ord_amt_") + item.orderid));
    // A time of 0 or less is treated as not set, and the gap goes with the line.
    if (item.createMs > 0) {
        col->addSpacing(4);
        col->addWidget(adminShopOpsCaption(
            zk::tr(QStringLiteral("shopops_ord_created"), {{QStringLiteral("time"), localTimeText(item.createMs)}}), 2));
    }
}

void AdminShopOrderCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColor& tc = presentThemeColor();
    QColor fill = tc.surface();
    // Keyboard focus shows like hovering: a dark theme's fill gets 15 percent brighter, a light
    // one's slightly darker.
    if (hovered() || keyboardFocus()) fill = tc.isDark() ? fill.lighter(115) : fill.darker(103);
    // The form cards' faint shade, as a ring under the card.
    p.setPen(QPen(QColor::fromRgba(theme_colors::withOpacity(tc.primaryRgba(), 0.08)), 1));
    p.setBrush(fill);
    // The half-pixel inset keeps the 1-pixel ring sharp and inside the card: at a width of 300 its
    // middle runs from 0.5 to 299.5, so the stroke covers 0 to 300.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace zk
