/*
 * Decides from a store's lock and permissions and from a product's fields which catalogue rows,
 * texts and submit states other pages show. The two console rows reach their pages through the
 * extension points of ShopCatalogPages; the other functions work from their arguments alone, apart
 * from translated texts.
 */
#include "page_parts/shop_catalog/shop_catalog_entries.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

namespace zk {

QList<ShopCatalogEntry> shopCatalogEntries(const ShopCatalogPages& pages) {
    // The lambdas keep this pointer and test the extension point when the row is tapped, so a page
    // registered after the list was made is still found. Titles are functions too, and are
    // translated each time they are asked for.
    const ShopCatalogPages* bag = &pages;
    ShopCatalogEntry search{QStringLiteral("shop_manage_catalog"), AppIcon::libraryAdd,
                            [](const ShopManage& store) { return store.my.can(QStringLiteral("product")); },
                            [] { return zk::tr(QStringLiteral("shopcat_title")); },
                            [bag](const ShopManage& store) {
                                if (bag->search) runDetached(bag->search(store), QStringLiteral("shop catalogue search"));
                            }};
    ShopCatalogEntry mine{QStringLiteral("shop_manage_catalog_mine"), AppIcon::outbox,
                          [](const ShopManage& store) { return store.my.can(QStringLiteral("settings")); },
                          [] { return zk::tr(QStringLiteral("shopcat_mine_title")); },
                          [bag](const ShopManage& store) {
                              if (bag->mine) runDetached(bag->mine(store, QString()), QStringLiteral("shop catalogue mine"));
                          }};
    return {search, mine};
}

QString shopProductSourceName(ShopProductSource source) {
    return source == ShopProductSource::self ? QStringLiteral("self") : QStringLiteral("catalog");
}

ShopProductSubmitState shopProductSubmitState(bool canSubmit, qint64 liveRev, const QString& submitted) {
    // The order matters: an id such as "57" gives submitted even with liveRev 0 or without the
    // right to submit. With "0" and liveRev 3, canSubmit picks between ready and blocked.
    if (!submitted.isEmpty() && submitted != QLatin1String("0")) return ShopProductSubmitState::submitted;
    if (liveRev > 0) return canSubmit ? ShopProductSubmitState::ready : ShopProductSubmitState::blocked;
    return ShopProductSubmitState::noLive;
}

QString shopProductOriginText(const QString& kind) {
    if (kind == QLatin1String("catalog")) return zk::tr(QStringLiteral("shopcat_origin_catalog"));
    if (kind == QLatin1String("clone")) return zk::tr(QStringLiteral("shopcat_origin_clone"));
    if (kind == QLatin1String("industry")) return zk::tr(QStringLiteral("shopcat_origin_industry"));
    return QString();
}

bool shopCatalogCanSubmit(const ShopManage& store) {
    return !store.locked() && store.my.can(QStringLiteral("settings"));
}

bool shopProductMenuVisible(const ShopManage& store, bool saved) { return saved && shopCatalogCanSubmit(store); }

bool shopCatalogCanAdd(const ShopManage& store) { return !store.locked() && store.my.can(QStringLiteral("product")); }

}  // namespace zk
