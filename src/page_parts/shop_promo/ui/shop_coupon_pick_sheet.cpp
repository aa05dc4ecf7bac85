/*
 * Offers coupon choices as a list of tiles in a form sheet and hands the picked value back to the
 * awaiting caller. A tap makes tile() emit the list's picked signal, showShopCouponPickSheet()
 * passes the value to the sheet's finish(), and the coroutine resumes with it. The values "auto"
 * and "none" belong to the two fixed rows and share one set of strings with the coupons, so no
 * coupon row may use them.
 */
#include "page_parts/shop_promo/ui/shop_coupon_pick_sheet.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "page_parts/shop_promo/ui/shop_promo_marks.h"
#include "services/shop_promo/shop_promo_texts.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_coupon_pick_sheet_detail {

void muted(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().soft());
    w->setPalette(pal);
}

// An unusable row gets an empty tap function, no hand cursor, a badge with the reason and half
// opacity. The tile is a child of the list, so the raw list pointer in its callback stays valid as
// long as the tile exists.
QWidget* tile(const ShopCouponPickRow& row, bool selected, const QString& keyPrefix, ShopCouponPickList* list) {
    const QString value = row.value;
    std::function<void()> onTap;
    if (row.usable) onTap = [list, value] { Q_EMIT list->picked(value); };
    auto* t = new AppTapRow(std::move(onTap), list);
    t->setObjectName(keyPrefix + value);
    if (row.usable) t->setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(t);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(12);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* title = new ElidedLabel(row.title, t);
    QFont f = KitTextScale::sized(title->font(), 14);
    f.setWeight(QFont::Bold);
    title->setFont(f);
    col->addWidget(title);
    if (!row.subtitle.isEmpty()) {
        auto* sub = new ClampedLabel(row.subtitle, 2, t);
        sub->setFont(KitTextScale::sized(sub->font(), 12));
        sub->setColor(presentThemeColor().soft());
        col->addWidget(sub);
    }
    // Zero or less stands for no expiry, and the line is left out.
    if (row.expireMs > 0) {
        auto* exp = new ElidedLabel(zk::tr(QStringLiteral("spromo_expire_at"), {{QStringLiteral("time"), localTimeText(row.expireMs)}}), t);
        exp->setFont(KitTextScale::sized(exp->font(), 12));
        muted(exp);
        col->addWidget(exp);
    }
    if (row.amount) col->addWidget(shopPromoMinusRow(t, *row.amount, 12), 0, Qt::AlignLeft);
    if (!row.usable) {
        auto* badge = new AppBadge(shopPromoWhyText(row.reason), BadgeTone::neutral, std::nullopt, t);
        badge->setObjectName(keyPrefix + value + QStringLiteral("_reason"));
        col->addWidget(badge, 0, Qt::AlignLeft);
    }
    h->addLayout(col, 1);
    // Independent of usable: a current choice that can no longer be used keeps its tick, dimmed
    // with the rest.
    if (selected) {
        auto* check = new QLabel(t);
        check->setObjectName(keyPrefix + value + QStringLiteral("_check"));
        check->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 20, t->devicePixelRatioF()));
        h->addWidget(check, 0, Qt::AlignVCenter);
    }
    if (!row.usable) {
        // Set on the tile itself, the effect also covers its children, the badge and the tick
        // included. The tile takes ownership of it.
        auto* dim = new QGraphicsOpacityEffect(t);
        dim->setOpacity(0.5);
        t->setGraphicsEffect(dim);
    }
    return t;
}

}  // namespace shop_coupon_pick_sheet_detail

// The two fixed rows come first, then the coupons in the order given. The tick goes by comparing
// value with current, so an unknown current leaves every row without one. With the prefix "ck_"
// the objects are named "ck_list", "ck_auto" and "ck_none".
ShopCouponPickList::ShopCouponPickList(const QString& current, const QString& keyPrefix, const QString& noneLabel,
                                       const QList<ShopCouponPickRow>& rows, QWidget* parent)
    : QWidget(parent) {
    namespace d = shop_coupon_pick_sheet_detail;
    setObjectName(keyPrefix + QStringLiteral("list"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    ShopCouponPickRow automatic;
    automatic.value = QStringLiteral("auto");
    automatic.title = zk::tr(QStringLiteral("spromo_ck_auto"));
    automatic.subtitle = zk::tr(QStringLiteral("spromo_ck_auto_hint"));
    automatic.usable = true;
    ShopCouponPickRow none;
    none.value = QStringLiteral("none");
    none.title = noneLabel;
    none.usable = true;
    v->addWidget(d::tile(automatic, current == automatic.value, keyPrefix, this));
    v->addWidget(d::tile(none, current == none.value, keyPrefix, this));
    for (const ShopCouponPickRow& r : rows) v->addWidget(d::tile(r, current == r.value, keyPrefix, this));
}

// Strings and rows are taken by value because the coroutine suspends while the sheet is open and
// the caller's temporaries may be gone by then. It returns nullopt without an overlay host or when
// the sheet ends without a pick; choosing the "none" row returns the text "none" instead.
QCoro::Task<std::optional<QString>> showShopCouponPickSheet(QWidget* context, QString current, QString keyPrefix,
                                                            QString noneLabel, QList<ShopCouponPickRow> rows,
                                                            QString title) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return std::nullopt;
    auto* list = new ShopCouponPickList(current, keyPrefix, noneLabel, rows);
    AppFormSheetArgs args;
    args.title = title;
    args.children = {list};
    auto* sheet = new AppFormSheet(std::move(args));
    // At most four fifths of the window; the list scrolls inside.
    if (QWidget* central = host->central()) sheet->setMaximumHeight(std::max(200, central->height() * 8 / 10));
    QPointer<AppFormSheet> target = sheet;
    QObject::connect(list, &ShopCouponPickList::picked, sheet, [target](const QString& value) {
        // The value must go in as a QString: the any_cast below matches the exact type, and
        // anything else would count as no pick.
        if (target) target->finish(std::any(value));
    });
    const std::any result = co_await AppFormSheet::open(sheet, host);
    if (const QString* value = std::any_cast<QString>(&result)) co_return QString(*value);
    co_return std::nullopt;
}

}  // namespace zk
