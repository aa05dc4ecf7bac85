// The checkout route's buy-now query, as any link may carry it: what is read
// is valid, writes back to the same purchase and keeps its body's key order.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/cart/shop_checkout_req.h"

#include <QUrlQuery>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QUrlQuery query(fuzz::textOf(data, size));
    const std::optional<ShopBuyNow> read = ShopBuyNow::fromQuery(query);
    if (!read) return 0;
    ZK_FUZZ_CHECK(shopCartIdOk(read->merchantid) && shopCartIdOk(read->productid));
    ZK_FUZZ_CHECK(read->picks.is_object());
    for (auto it = read->picks.begin(); it != read->picks.end(); ++it) ZK_FUZZ_CHECK(it.value().is_array());
    ZK_FUZZ_CHECK(ShopBuyNow::fromQuery(read->toQuery()) == read);
    const Json body = read->toJson();
    ZK_FUZZ_CHECK(body.begin().key() == "merchantid" && (--body.end()).key() == "qty");
    ShopCheckoutRequest req;
    req.buyNow = read;
    ZK_FUZZ_CHECK(!req.toJson().contains("items") && req.pointsKey() == QLatin1String("[]"));
    return 0;
}
