/*
 * Builds the console's list in one pass from top to bottom, so the order of the appends is the
 * order of the rows. shopConsoleBuiltins decides from the store which of the console's own rows
 * appear; the contributed groups are added between them as they come, without a further check.
 */
#include "features/shop/manage/ui/shop_console_rows.h"

#include "core/translator.h"
#include "features/shop/manage/shop_console_rules.h"
#include "services/shop/kit/ui/shop_console.h"

namespace zk {

namespace shop_console_rows_detail {

ShopConsoleRowView row(const QString& key, AppIcon icon, const QString& titleKey, const ShopConsolePages::Open& open,
                       const ShopManage& store) {
    ShopConsoleRowView r{key, icon, zk::tr(titleKey), {}};
    // The page function and the store are captured by copy, so the row does not depend on the
    // caller's arguments and opens with the store as it was when the list was built. With an empty
    // page the row is still listed, but its open stays empty.
    if (open) r.open = [open, store] { return open(store); };
    return r;
}

}  // namespace shop_console_rows_detail

QList<ShopConsoleRowView> shopConsoleRowList(const ShopManage& store, const ShopConsolePages& pages,
                                             const ShopConsoleGroups& groups) {
    namespace d = shop_console_rows_detail;
    const ShopConsoleBuiltins b = shopConsoleBuiltins(store);
    // Kind 1 only changes the titles of the two location rows; their keys and pages stay the same.
    const bool place = store.kind == 1;
    QList<ShopConsoleRowView> out;
    if (b.entityBind) {
        ShopConsoleRowView bind{QStringLiteral("shop_manage_entity_bind"),
                                AppIcon::business,
                                zk::tr(QStringLiteral("shopm_entity_bind")),
                                {}};
        // The flag marks this row for the binding flow, as its open is left empty.
        bind.entityBind = true;
        out << bind;
    }
    if (b.profile)
        out << d::row(QStringLiteral("shop_manage_profile"), AppIcon::article, QStringLiteral("shopm_row_profile"),
                      pages.profile, store);
    if (b.locations)
        out << d::row(QStringLiteral("shop_manage_locations"), AppIcon::place,
                      place ? QStringLiteral("shopm_row_place") : QStringLiteral("shopm_row_locations"),
                      pages.locations, store);
    // Leads to the same page as the locations row, under its own key and title.
    if (b.myLocations)
        out << d::row(QStringLiteral("shop_manage_my_locations"), AppIcon::place,
                      shopmKey(QStringLiteral("shopm_row_my_locations"), place), pages.locations, store);
    if (b.hours)
        out << d::row(QStringLiteral("shop_manage_hours"), AppIcon::calendar, QStringLiteral("shopm_row_hours"),
                      pages.hours, store);
    if (b.visibility)
        out << d::row(QStringLiteral("shop_manage_visibility"), AppIcon::eye, QStringLiteral("shopm_row_visibility"),
                      pages.visibility, store);
    out << groups.d << groups.products << groups.catalog;
    if (b.sections)
        out << d::row(QStringLiteral("shop_manage_sections"), AppIcon::listAlt, QStringLiteral("shopm_row_sections"),
                      pages.sections, store);
    out << groups.c2 << groups.c3 << groups.c4 << groups.c14 << groups.c15a << groups.c15b << groups.c17;
    if (b.staff)
        out << d::row(QStringLiteral("shop_manage_staff"), AppIcon::groups, QStringLiteral("shopm_row_staff"),
                      pages.staff, store);
    if (b.oplog)
        out << d::row(QStringLiteral("shop_manage_oplog"), AppIcon::history, QStringLiteral("shopm_row_oplog"),
                      pages.oplog, store);
    return out;
}

}  // namespace zk
