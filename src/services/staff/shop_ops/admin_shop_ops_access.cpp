#include "services/staff/shop_ops/admin_shop_ops_access.h"

#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

namespace zk {

void AdminShopOpsAccess::clear() {
    m_home.reset();
    m_storedMs = 0;
    m_account.clear();
}

QCoro::Task<std::optional<AdminShopOpsHome>> AdminShopOpsAccess::load(AdminShopOpsApi* api, bool fresh) {
    const QString account = m_accountNow ? m_accountNow() : QString();
    if (account != m_account) clear();
    const qint64 now = m_time.clock->nowMs();
    if (!fresh && m_home && now - m_storedMs < kKeepMs) co_return std::as_const(m_home);
    if (!api) {
        clear();
        co_return std::nullopt;
    }
    // Closing the composition deletes the instance while a reply may still be
    // on its way: then nothing is kept, and the reply goes to the caller only.
    const std::weak_ptr<int> alive = m_live.token();
    try {
        AdminShopOpsHome home = co_await api->home();
        if (alive.expired()) co_return home;
        m_home = home;
        m_storedMs = m_time.clock->nowMs();
        m_account = account;
        co_return home;
    } catch (const AdminShopOpsError& e) {
        if (!alive.expired()) clear();
        if (e.key() == QLatin1String("system.permission_denied")) co_return AdminShopOpsHome{};
        co_return std::nullopt;
    } catch (const std::exception&) {
        if (!alive.expired()) clear();
        co_return std::nullopt;
    }
}

}  // namespace zk
