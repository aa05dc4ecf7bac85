#include "services/shop/shop_services.h"

#include <stdexcept>

namespace zk {

ShopServices::ShopServices(ShopDeps deps) : m_deps(std::move(deps)), m_repository(m_deps.http) {
    if (!m_deps.http || !m_deps.time) throw std::logic_error("the shop needs the transport and the clock");
}

ShopServices::~ShopServices() = default;

}  // namespace zk
