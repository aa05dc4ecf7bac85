// The shop's shared instances, one of each per app: built once by the
// composition root (registerShop) and handed on to whoever needs them. Each
// instance is a member here, so nothing in the shop is a singleton, keeps
// static state or is looked up at run time.
#pragma once

#include "repositories/shop/shop_repository.h"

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

private:
    ShopDeps m_deps;
    ShopRepository m_repository;
};

}  // namespace zk
