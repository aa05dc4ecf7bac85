#include "services/shop/shop_services.h"

#include "core/kv_box.h"

#include <stdexcept>

namespace zk {

namespace shop_services_detail {

std::function<QCoro::Task<Result>(QString, Json)> poster(ShopRepository* repo) {
    return [repo](QString path, Json body) { return repo->call(std::move(path), std::move(body)); };
}

const ShopDeps& checked(const ShopDeps& deps) {
    if (!deps.http || !deps.time || !deps.resident)
        throw std::logic_error("the shop needs the transport, the clock and the resident cache");
    return deps;
}

ShopCategoryPorts categoryPorts(ShopRepository* repository, const ShopDeps& deps) {
    ShopCategoryPorts ports;
    ports.send = poster(repository);
    // The default box, as every shop device key.
    const QString key = ShopCategoryRepo::kDeviceKey;
    ports.readDevice = [key] { return KvBox::defaultBox().get(key); };
    ports.writeDevice = [key](const Json& value) { KvBox::defaultBox().put(key, value); };
    ports.localeCode = deps.localeCode;
    return ports;
}

}  // namespace shop_services_detail

ShopServices::ShopServices(ShopDeps deps)
    : m_deps(shop_services_detail::checked(deps)),
      m_clock(m_deps.time),
      m_repository(m_deps.http),
      m_localKeys(m_deps.accountSn),
      m_favApi(shop_services_detail::poster(&m_repository)),
      m_cartApi(shop_services_detail::poster(&m_repository)),
      m_cartCount(m_deps.accountSn),
      m_guestData(ShopGuestDataDeps{m_deps.accountSn, &m_clock, &m_favApi, &m_cartApi, &m_cartCount, m_deps.resident}),
      m_browse(shop_services_detail::poster(&m_repository)),
      m_meta(&m_browse, m_deps.resident),
      m_cards(&m_browse, m_deps.resident, m_deps.cardFlush ? m_deps.cardFlush : ShopCardBatcher::Scheduler(&ShopCardBatcher::nextLoopTurn)),
      m_categories(shop_services_detail::categoryPorts(&m_repository, m_deps)) {}

ShopServices::~ShopServices() = default;

}  // namespace zk
