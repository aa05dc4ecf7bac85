#include "services/shop/shop_services.h"

#include "core/kv_box.h"

#include <stdexcept>

namespace zk {

namespace shop_services_detail {

const ShopDeps& checked(const ShopDeps& deps) {
    if (!deps.http || !deps.time || !deps.resident)
        throw std::logic_error("the shop needs the transport, the clock and the resident cache");
    return deps;
}

ShopCategoryPorts categoryPorts(ShopRepository* repository, const ShopDeps& deps) {
    ShopCategoryPorts ports;
    ports.send = [repository](QString path, Json body) { return repository->call(std::move(path), std::move(body)); };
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
      m_repository(m_deps.http),
      m_browse([repository = &m_repository](QString path, Json body) { return repository->call(std::move(path), std::move(body)); }),
      m_meta(&m_browse, m_deps.resident),
      m_cards(&m_browse, m_deps.resident, m_deps.cardFlush ? m_deps.cardFlush : ShopCardBatcher::Scheduler(&ShopCardBatcher::nextLoopTurn)),
      m_categories(shop_services_detail::categoryPorts(&m_repository, m_deps)) {}

ShopServices::~ShopServices() = default;

}  // namespace zk
