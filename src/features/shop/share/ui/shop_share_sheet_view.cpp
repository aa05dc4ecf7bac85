/*
 * Builds the sheet and hands it back unshown, with one tappable row per entry. A tap finishes the
 * sheet with the position of its entry in the list passed in, so the caller has to keep that list
 * in the same order to know which action was picked.
 */
#include "features/shop/share/ui/shop_share_sheet_view.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/list_builders.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace shop_share_sheet_view_detail {

// An unknown or empty name falls through to the general share glyph, so a row of a new kind still
// gets an icon.
AppIcon glyphOf(const QString& icon) {
    if (icon == QLatin1String("link")) return AppIcon::copy;
    if (icon == QLatin1String("qr")) return AppIcon::qrCode;
    if (icon == QLatin1String("chat")) return AppIcon::forum;
    if (icon == QLatin1String("news")) return AppIcon::editNote;
    return AppIcon::share;
}

}  // namespace shop_share_sheet_view_detail

AppFormSheet* shopShareSheetView(const QList<ShopShareRow>& rows) {
    namespace d = shop_share_sheet_view_detail;
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopv_share"));
    args.children = {list};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("shop_share_sheet"));
    // Each tap closure holds this guarded pointer, which turns null once the sheet is destroyed,
    // so a late tap does nothing.
    const QPointer<AppFormSheet> guard(sheet);
    const QColor tint = presentThemeColor().primary();
    for (int i = 0; i < rows.size(); ++i) {
        // i is captured by value, so the third row finishes the sheet with 2.
        QWidget* row = ListBuilders::buildListItem(AppIcons::icon(d::glyphOf(rows[i].icon), tint), rows[i].label, tint,
                                                   nullptr, false, [guard, i] {
                                                       if (guard) guard->finish(i);
                                                   });
        row->setObjectName(QStringLiteral("shop_share_") + rows[i].id);
        col->addWidget(row);
    }
    return sheet;
}

}  // namespace zk
