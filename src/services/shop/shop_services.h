// The shop's shared instances, one of each per app: built once by the
// composition root (registerShop) and handed on to whoever needs them. Each
// instance is a member here, so nothing in the shop is a singleton, keeps
// static state or is looked up at run time.
#pragma once

#include "models/shop/shop_product.h"
#include "repositories/shop/shop_repository.h"
#include "services/shop/shop_fav_api.h"
#include "services/shop/shop_guest_data.h"
#include "services/shop/shop_local.h"
#include "services/shop_cart/shop_cart_api.h"
#include "services/shop_cart/shop_cart_count.h"

#include <QString>

#include <functional>

namespace zk {

class HttpProvider;
class ResidentCache;
class SessionHooks;
struct TimeSource;

struct ShopDeps {
    HttpProvider* http = nullptr;
    const TimeSource* time = nullptr;
    SessionHooks* session = nullptr;
    ResidentCache* resident = nullptr;
    std::function<QString()> accountSn;  // "" while signed out
};

class ShopServices {
public:
    explicit ShopServices(ShopDeps deps);
    ~ShopServices();
    ShopServices(const ShopServices&) = delete;
    ShopServices& operator=(const ShopServices&) = delete;

    const ShopDeps& deps() const { return m_deps; }
    ShopRepository& repository() { return m_repository; }
    // The owner segment of the device lists ("guest" while signed out).
    const ShopLocalKeys& localKeys() const { return m_localKeys; }
    ShopFavApi& favApi() { return m_favApi; }
    ShopCartApi& cartApi() { return m_cartApi; }
    ShopCartCount& cartCount() { return m_cartCount; }
    ShopGuestData& guestData() { return m_guestData; }
    // The local numbers of unsaved spec dimensions, values and options, one
    // counter each for the process.
    ShopLocalNumbers& localNumbers() { return m_localNumbers; }

private:
    ShopDeps m_deps;
    ShopRepository m_repository;
    ShopLocalKeys m_localKeys;
    ShopFavApi m_favApi;
    ShopCartApi m_cartApi;
    ShopCartCount m_cartCount;
    ShopGuestData m_guestData;
    ShopLocalNumbers m_localNumbers;
};

}  // namespace zk
