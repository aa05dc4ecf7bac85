/*
 * Builds a struct of callbacks that forward cart calls to the API client and count changes to the
 * counter. The lambdas hold raw pointers taken from the two references, so both objects must
 * outlive the returned struct and its callbacks.
 */
#include "services/shop/cart/shop_store_cart.h"

#include "core/keep_captures.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"

namespace zk {

ShopStoreCartServer shopStoreCartServer(ShopCartApi& api, ShopCartCount& count) {
    ShopStoreCartServer s;
    ShopCartApi* client = &api;
    ShopCartCount* counter = &count;
    s.list = [client](std::optional<QList<ShopGuestCartLine>> guest, QString merchantid, QString locationid) {
        return client->list(std::move(guest), std::move(merchantid), std::move(locationid));
    };
    // Unlike its neighbours this lambda is itself a coroutine, and a coroutine lambda's captures
    // live in the closure, not in the coroutine frame. The others are plain functions that hand
    // back what the client returns, so they go without the wrapper.
    s.add = keepCaptures([client](QString merchantid, QString locationid, QString productid, QString skuid, Json picks,
                     QString qty) -> QCoro::Task<ShopStoreCartAdded> {
        ShopCartAddCall call;
        call.merchantid = merchantid;
        call.locationid = locationid;
        call.productid = productid;
        call.skuid = skuid;
        call.picks = picks;
        call.qty = qty;
        auto adding = client->add(std::move(call));
        const ShopCartAddReply reply = co_await adding;
        ShopStoreCartAdded added;
        added.itemid = reply.itemid;
        added.count = reply.count;
        co_return added;
    });
    s.set = [client](QString itemid, std::optional<QString> qty, std::optional<bool> checked) {
        return client->set(std::move(itemid), std::move(qty), checked);
    };
    s.remove = [client](QStringList itemids) { return client->remove(std::move(itemids)); };
    s.count = [counter](std::optional<qint64> n) { counter->set(n); };
    s.touchGuest = [counter] { counter->touchGuest(); };
    return s;
}

}  // namespace zk
