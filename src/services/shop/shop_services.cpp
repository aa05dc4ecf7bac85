#include "services/shop/shop_services.h"

#include <stdexcept>

namespace zk {

namespace shop_services_detail {

std::function<QCoro::Task<Result>(QString, Json)> poster(ShopRepository* repo) {
    return [repo](QString path, Json body) { return repo->call(std::move(path), std::move(body)); };
}

}  // namespace shop_services_detail

ShopServices::ShopServices(ShopDeps deps)
    : m_deps(std::move(deps)),
      m_clock(m_deps.time),
      m_repository(m_deps.http),
      m_localKeys(m_deps.accountSn),
      m_favApi(shop_services_detail::poster(&m_repository)),
      m_cartApi(shop_services_detail::poster(&m_repository)),
      m_cartCount(m_deps.accountSn),
      m_guestData(ShopGuestDataDeps{m_deps.accountSn, &m_clock, &m_favApi, &m_cartApi, &m_cartCount, m_deps.resident}) {
    if (!m_deps.http || !m_deps.time) throw std::logic_error("the shop needs the transport and the clock");
}

ShopServices::~ShopServices() = default;

}  // namespace zk
