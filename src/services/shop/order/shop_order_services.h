// The buyer order area's one client, made once by the composition root and
// handed to the order pages, the payment page and the order actions.
#pragma once

#include "repositories/shop/order/shop_order_repository.h"
#include "services/shop/order/shop_order_api.h"

namespace zk {

class HttpProvider;

class ShopOrderServices {
public:
    explicit ShopOrderServices(HttpProvider* http)
        : m_repository(http),
          m_api([this](QString path, Json body, bool quiet) { return m_repository.call(std::move(path), std::move(body), quiet); }) {}
    ShopOrderServices(const ShopOrderServices&) = delete;
    ShopOrderServices& operator=(const ShopOrderServices&) = delete;

    ShopOrderRepository& repository() { return m_repository; }
    ShopOrderApi& api() { return m_api; }

private:
    ShopOrderRepository m_repository;
    ShopOrderApi m_api;
};

}  // namespace zk
