/*
 * Builds small promotion widgets from amounts it is given and leaves their placement to the
 * caller. Each call creates new widgets under context, and the line marks reuse the saving row for
 * their amounts, so discounts and subsidies look alike.
 */
#include "page_parts/shop/promo/ui/shop_promo_marks.h"

#include "core/translator.h"
#include "models/shop/cart/shop_coupon_choice.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zk {

QColor shopSavingGreen() { return presentThemeColor().isDark() ? QColor::fromRgba(0xFF6FD08C) : QColor::fromRgba(0xFF1E7A34); }

QWidget* shopPromoMinusRow(QWidget* context, const ShopAmount& amount, double size, const QString& key) {
    auto* row = new QWidget(context);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    ShopAmountTextArgs args;
    args.size = size;
    args.color = shopSavingGreen();
    auto* text = new ShopAmountText(shopTakenOff(amount), args, row);
    // Without a key the text keeps no object name.
    if (!key.isEmpty()) text->setObjectName(key);
    h->addWidget(text);
    // As narrow as its content: the caller places it.
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return row;
}

// Returns only the marks that apply, so the list is empty for a line with no gift and no
// allocation.
QList<QWidget*> shopLinePromoBits(QWidget* context, const std::optional<ShopAmount>& allocDisc,
                                  const std::optional<ShopAmount>& allocSub, bool gift, const QString& lineKey,
                                  const QString& keyPrefix) {
    QList<QWidget*> out;
    if (gift) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("spromo_gift")), BadgeTone::success, std::nullopt, context);
        badge->setObjectName(keyPrefix + QStringLiteral("gift_") + lineKey);
        out << badge;
    }
    // label is a translation key; key names the amount inside the row, not the row itself.
    const auto share = [&](const char* label, const ShopAmount& amount, const QString& key) {
        auto* row = new QWidget(context);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* l = new ElidedLabel(zk::tr(QString::fromLatin1(label)), row);
        l->setFont(KitTextScale::sized(l->font(), 12));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().soft());
        l->setPalette(pal);
        h->addWidget(l, 1);
        auto* amount_ = shopPromoMinusRow(row, amount, 12, key);
        // The saving row has a fixed width, so this wrapper takes the stretch share and the
        // trailing stretch keeps the amount at its left. In a row 308 wide, less the spacing of 8,
        // the label's side gets 100 and this one 200, if their minimum widths allow.
        auto* right = new QWidget(row);
        auto* rh = new QHBoxLayout(right);
        rh->setContentsMargins(0, 0, 0, 0);
        rh->addWidget(amount_);
        rh->addStretch(1);
        // The amount's side takes twice the label's.
        h->addWidget(right, 2);
        out << row;
    };
    // shopPos decides before the optional is dereferenced; keep that order.
    if (shopPos(allocDisc)) share("spromo_ck_line_disc", *allocDisc, keyPrefix + QStringLiteral("alloc_disc_") + lineKey);
    if (shopPos(allocSub)) share("spromo_ck_line_sub", *allocSub, keyPrefix + QStringLiteral("alloc_sub_") + lineKey);
    return out;
}

}  // namespace zk
