/*
 * Binds the controllers' request callbacks to one shared API client. Each lambda holds its own
 * shared_ptr, so the client lives as long as a callback does.
 */
#include "features/shop/morder/shop_morder_page_deps.h"

#include "services/shop/morder/shop_morder_api.h"

namespace zk {

// Fills only list and accept. The other callbacks stay empty until the caller sets them, and the
// controller tests most of them before use.
ShopMOrderListDeps shopMOrderListCalls(std::shared_ptr<ShopMOrderApi> api) {
    ShopMOrderListDeps d;
    d.list = [api](ShopMListQuery q) { return api->list(q.merchantid, q.tab, q.cursor, q.query, q.filter); };
    d.accept = [api](ShopOrderCard order) { return api->accept(order); };
    return d;
}

// The order goes along with each follow-up action; only detail is asked by separate ids.
ShopMOrderDetailDeps shopMOrderDetailCalls(std::shared_ptr<ShopMOrderApi> api) {
    ShopMOrderDetailDeps d;
    d.detail = [api](QString mid, QString orderid, QString locationid) { return api->detail(mid, orderid, locationid); };
    d.accept = [api](ShopOrderCard order) { return api->accept(order); };
    d.ready = [api](ShopOrderCard order, QString f) { return api->ready(order, f); };
    d.delivered = [api](ShopOrderCard order, QString f) { return api->delivered(order, f); };
    d.closeUnpicked = [api](ShopOrderCard order, QString f) { return api->closeUnpicked(order, f); };
    d.confirmPay = [api](ShopOrderCard order, QString payid) { return api->confirmPay(order, payid); };
    d.address = [api](ShopOrderCard order) { return api->address(order); };
    return d;
}

}  // namespace zk
