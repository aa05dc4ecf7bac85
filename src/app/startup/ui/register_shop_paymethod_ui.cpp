/*
 * Gives the store pay-method point its reader and registers the pay-method page, both over the
 * same client, which must outlive them.
 */
#include "app/startup/ui/register_shop_paymethod_ui.h"

#include "core/keep_captures.h"
#include "features/shop/pay/ui/register_shop_pay_method_page.h"
#include "services/shop/pay/shop_pay_api.h"
#include "services/shop/pay/shop_store_pay_methods.h"

namespace zk {

void registerShopPayMethodUi(ShopStorePayMethods& point, ShopPayApi* api, const TimeSource* time) {
    if (!api) return;
    point.list = keepCaptures([api](QString merchantid, QString locationid) -> QCoro::Task<QList<ShopPayMethod>> {
        const ShopPayList list = co_await api->list(std::move(merchantid), std::move(locationid));
        QList<ShopPayMethod> out;
        // Methods in state 0 are left out and the order is kept: states 1, 0, 2 give the first and
        // the third.
        for (const ShopPayMethod& m : list.methods)
            if (m.state != 0) out.append(m);
        co_return out;
    });
    registerShopPayMethodPage(ShopPayMethodPageDeps{api, time ? *time : TimeSource::system()});
}

}  // namespace zk
