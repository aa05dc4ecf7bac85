/*
 * Works out where a staff member's permissions reach, and turns location ids into readable names.
 * A scope is either store-wide or a set of ids, and "" and "0" are reserved ids for every location
 * and for the store itself.
 */
#include "services/shop/stock/shop_stock_scope.h"

#include "core/translator.h"
#include "services/shop/kit/shop_category_repo.h"

#include <algorithm>

namespace zk {

ShopStockScope ShopStockScope::of(const ShopMy& my, const QStringList& perms) {
    // One store-wide permission is enough, even if the others are held only at single locations.
    if (std::any_of(perms.cbegin(), perms.cend(), [&my](const QString& p) { return my.can(p); })) return storeWide();
    QSet<QString> ids;
    // A union: a location counts as soon as one of the permissions is held there. When none is,
    // the set is present but empty, which any() and first() treat like no set.
    for (const QString& p : perms)
        if (const std::optional<QStringList> at = my.locationsWith(p))
            for (const QString& id : *at) ids.insert(id);
    return ShopStockScope{false, ids};
}

QString ShopStockScope::first(bool acceptAll) const {
    if (all) return acceptAll ? QString() : QStringLiteral("0");
    if (!locations || locations->isEmpty()) return QStringLiteral("0");
    QStringList ids(locations->cbegin(), locations->cend());
    // Code-unit order, so "10" comes before "9".
    std::sort(ids.begin(), ids.end());
    return ids.first();
}

bool shopStockVisible(const ShopMy& my) { return ShopStockScope::of(my, {QStringLiteral("stock")}).any(); }

QString shopLocationName(const QString& locationid, const QList<ShopLocation>& locations, const QString& storeLang,
                         const QString& appLang) {
    if (locationid.isEmpty()) return tr(QStringLiteral("shopstk_loc_all"));
    if (locationid == QLatin1String("0")) return tr(QStringLiteral("shopstk_loc_merchant"));
    const auto found = std::find_if(locations.cbegin(), locations.cend(),
                                    [&locationid](const ShopLocation& l) { return l.locationid == locationid; });
    // Serves both an id missing from the list and a location whose name is empty, so id 12 reads
    // "#12".
    const QString unnamed = QLatin1Char('#') + locationid;
    if (found == locations.cend()) return unnamed;
    const QString lang = appLang.isEmpty() ? ShopCategoryRepo::shopLangOf(presentLanguageCode()) : appLang;
    const QString name = found->name.pick(lang, storeLang);
    return name.isEmpty() ? unnamed : name;
}

}  // namespace zk
