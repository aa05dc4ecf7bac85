/*
 * Turns the rows that shopPriceRows gives for a store into a single card of tappable records, all
 * built once in the constructor. The view keeps no state: taps go straight to the callbacks passed
 * in, and a changed store needs a new view.
 */
#include "features/shop/price/ui/shop_price_view.h"

#include "features/shop/price/shop_price_rows.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

ShopPriceView::ShopPriceView(ShopManage store, ShopPriceViewParts parts, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shopr_price_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new AppFormCard({}, QMargins(16, 4, 16, 4));
    // Whether openRules is set is passed along as a flag, so the row list can depend on there
    // being a rules page to open.
    const QList<ShopPriceHubRow> rows = shopPriceRows(store, static_cast<bool>(parts.openRules));
    for (int i = 0; i < rows.size(); ++i) {
        const ShopPriceHubRow& r = rows.at(i);
        // Only the lists key is tested; a row with any other key gets the rules icon and opens the
        // rules page, so a third kind of row needs its own case here.
        const bool lists = r.key == QLatin1String("shopr_row_lists");
        if (i > 0) card->addChild(new AppDivider(1, 40));  // under the text column
        auto* icon = new QLabel;
        icon->setPixmap(AppIcons::pixmap(lists ? AppIcon::listAlt : AppIcon::factCheck, presentThemeColor().primary(), 24,
                                         devicePixelRatioF()));
        AppRecordRowArgs a;
        a.leading = icon;
        a.leadingGap = 16;
        a.titleText = r.title;
        a.subtitleText = r.subtitle;
        a.subtitleLines = 2;
        a.onTap = lists ? parts.openLists : parts.openRules;
        a.chevron = true;
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(r.key);
        card->addChild(row);
    }
    column->addWidget(new AppFormBody({card}), 1);
}

}  // namespace zk
