// Where a staff member may do stock work in a store, and how a location id
// reads in the stock pages.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopStockScope {
    bool all = false;
    // Only read when all is false; none: held nowhere.
    std::optional<QSet<QString>> locations;

    static ShopStockScope storeWide() { return ShopStockScope{true, std::nullopt}; }
    // The locations where the user holds any of perms ("stock", "product").
    static ShopStockScope of(const ShopMy& my, const QStringList& perms);

    bool any() const { return all || (locations && !locations->isEmpty()); }
    bool allows(const QString& locationid) const { return all || (locations && locations->contains(locationid)); }
    // The default location: "" (every location) store-wide when the caller takes
    // it, "0" (the store itself) when not; else the first id in text order.
    QString first(bool acceptAll = true) const;
};

// The console shows the stock row to anyone with "stock" somewhere.
bool shopStockVisible(const ShopMy& my);

// "" every location, "0" the store itself, else the location's name in the
// app's language (appLang "" means the present one), the store's language,
// then zh, en, ms; "#" and the id when nothing is named.
QString shopLocationName(const QString& locationid, const QList<ShopLocation>& locations, const QString& storeLang,
                         const QString& appLang = {});

}  // namespace zk
