// The stores' pay methods in the window phase: the "/shop/paymethod" page over
// the shop's one pay-method client, and the point through which the product
// editor's pay narrowing reads a store's methods.
#pragma once

namespace zk {

class ShopPayApi;
struct ShopStorePayMethods;
struct TimeSource;

// api null (no shop): the route keeps its placeholder and the point stays empty.
void registerShopPayMethodUi(ShopStorePayMethods& point, ShopPayApi* api, const TimeSource* time);

}  // namespace zk
