/*
 * Lays out the rows that shopBreakRows() derives from a breakdown, once, in the constructor.
 * Order, dividers, emphasis and amounts come from those rows; this code adds fonts and spacing and
 * does no arithmetic. The member hint is read from the breakdown itself and goes below the rows.
 */
#include "services/shop/price/ui/shop_price_breakdown_view.h"

#include "core/translator.h"
#include "services/shop/price/shop_price_break_rows.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QVBoxLayout>

namespace zk {

namespace shop_price_breakdown_view_detail {

ElidedLabel* line(const QString& text, const QString& key, double points, QFont::Weight weight, const char* role) {
    auto* l = new ElidedLabel(text);
    l->setObjectName(key);
    QFont f = KitTextScale::sized(l->font(), points);
    f.setWeight(weight);
    l->setFont(f);
    // A null role sets no property, as for the row labels.
    if (role) l->setProperty("textRole", QString::fromLatin1(role));
    return l;
}

QWidget* rowOf(const ShopBreakRow& r) {
    AppRecordRowArgs a;
    a.title =
        line(r.label, QStringLiteral("shopr_break_label"), 14, r.strong ? QFont::DemiBold : QFont::Normal, nullptr);
    if (!r.sub.isEmpty()) a.subtitle = line(r.sub, QStringLiteral("shopr_break_sub"), 12, QFont::Normal, "soft");
    AmountTextStyle style;
    style.fontSize = 14;
    // A strong row has a bold amount here and a demi-bold label above; other rows keep the style's
    // own weight.
    if (r.strong) style.fontWeight = QFont::Bold;
    style.textAlign = Qt::AlignRight | Qt::AlignVCenter;
    style.key = QStringLiteral("shopr_break_amount");
    a.trailing = new AppAmountText(r.amount, style);
    a.padding = QMargins(0, 6, 0, 6);
    a.trailingFraction = 0.6;
    auto* row = new AppRecordRow(std::move(a));
    // The row's name comes from its data, while its parts are named alike in every row, so look a
    // part up inside its row.
    row->setObjectName(r.key);
    return row;
}

}  // namespace shop_price_breakdown_view_detail

ShopPriceBreakdownView::ShopPriceBreakdownView(const ShopPriceBreakdown& breakdown, QWidget* parent)
    : AppFormCard({}, QMargins(16, 10, 16, 10), parent) {
    namespace d = shop_price_breakdown_view_detail;
    setObjectName(QStringLiteral("shopr_break"));
    // The gap between rows comes from their own padding: 6 below one and 6 above the next make 12.
    column()->setSpacing(0);
    for (const ShopBreakRow& r : shopBreakRows(breakdown)) {
        if (r.dividerAbove) addChild(new AppDivider(9));
        addChild(d::rowOf(r));
    }
    if (breakdown.memberHint) {
        column()->addSpacing(8);
        AppNoticeArgs n;
        n.icon = AppIcon::premium;
        n.message = zk::tr(QStringLiteral("shopr_member_hint"));
        n.valueKey = QStringLiteral("shopr_break_member");
        addChild(new AppNotice(std::move(n)));
    }
}

}  // namespace zk
