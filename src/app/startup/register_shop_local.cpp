#include "app/startup/register_shop_local.h"

#include "services/account/auth/session_hooks.h"
#include "services/shop/kit/shop_services.h"

namespace zk {

namespace register_shop_local_detail {

QCoro::Task<> merge(ShopGuestData* guest, QString sn) {
    auto run = guest->mergeAfterLogin(std::move(sn));
    co_await run;
}

QCoro::Task<> clear(QString sn) {
    ShopLocalKeys::clearAccount(sn);
    co_return;
}

}  // namespace register_shop_local_detail

void registerShopLocal(ShopServices& shop, SessionHooks& hooks) {
    namespace d = register_shop_local_detail;
    ShopGuestData* guest = &shop.guestData();
    hooks.setGuestMerge([guest](QString sn) { return d::merge(guest, std::move(sn)); });
    hooks.addSignOut(QStringLiteral("shop local"), [](QString sn) { ShopLocalKeys::clearAccount(sn); });
    hooks.addClearAccount(QStringLiteral("shop local"), &d::clear);
    hooks.addWipeAccount(QStringLiteral("shop local"), &d::clear);
}

}  // namespace zk
