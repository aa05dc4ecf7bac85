#include "features/shop/license/ui/shop_manage_d_entries.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "routing/navigation.h"

namespace zk {

namespace shop_manage_d_entries_detail {

// The route's page for the store; ends when it is closed.
std::function<QCoro::Task<>(QString merchantid)> routePage(RouteId id) {
    return [id](QString merchantid) {
        return mapTask(pushRoute(id, {{QStringLiteral("merchantid"), std::move(merchantid)}}), [](const std::any&) {});
    };
}

}  // namespace shop_manage_d_entries_detail

bool ShopManageDEntry::visibleTo(const ShopMy& my) const {
    if (my.owner()) return true;
    for (const QString& perm : permissions)
        if (my.perms.contains(perm)) return true;
    return false;
}

const QList<ShopManageDEntry>& shopManageDEntries() {
    namespace d = shop_manage_d_entries_detail;
    // Without a location the pay methods page opens for the whole store.
    static const QList<ShopManageDEntry> entries{
        {QStringLiteral("shop_manage_paymethod"),
         AppIcon::payments,
         {},
         [] { return zk::tr(QStringLiteral("shoppay_title")); },
         d::routePage(RouteId::shopPaymethod)},
        {QStringLiteral("shop_manage_license"),
         AppIcon::verifiedUser,
         {QStringLiteral("settings")},
         [] { return zk::tr(QStringLiteral("shoplic_title")); },
         d::routePage(RouteId::shopLicense)},
    };
    return entries;
}

}  // namespace zk
