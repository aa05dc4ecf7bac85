/*
 * Plain decisions about catalogue products, worked out from the arguments alone; the menu and add
 * rules combine the store's lock with the user's permissions.
 */
#include "page_parts/shop/catalog/shop_catalog_entries.h"

#include "core/translator.h"

namespace zk {

QString shopProductSourceName(ShopProductSource source) {
    return source == ShopProductSource::self ? QStringLiteral("self") : QStringLiteral("catalog");
}

ShopProductSubmitState shopProductSubmitState(bool canSubmit, qint64 liveRev, const QString& submitted) {
    // Checked first, so a submitted product counts as submitted even with liveRev 0 or without the
    // right to submit. For example, "77" with liveRev 0 gives submitted, while "0" with liveRev 0
    // gives noLive.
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

bool shopProductMenuVisible(const ShopManage& store, bool saved) {
    return saved && shopCatalogCanSubmit(store);
}

// Differs from shopCatalogCanSubmit only in the permission asked for.
bool shopCatalogCanAdd(const ShopManage& store) {
    return !store.locked() && store.my.can(QStringLiteral("product"));
}

}  // namespace zk
