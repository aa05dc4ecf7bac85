/*
 * Holds one pending id with the time it was asked for, and hands it out through take, which
 * empties the slot even when the id has expired.
 */
#include "services/staff/shop_bcast/admin_shop_bcast_link.h"

#include "core/clock.h"

namespace zk {

qint64 AdminShopBcastLink::nowMs() const { return (m_clock ? *m_clock : Clock::system()).nowMs(); }

void AdminShopBcastLink::request(const QString& bcastid) {
    m_id = bcastid;
    m_atMs = nowMs();
}

std::optional<QString> AdminShopBcastLink::take() {
    std::optional<QString> id = std::move(m_id);
    // A moved-from optional still holds a value, so without this a second take would return an id.
    m_id.reset();
    if (!id || nowMs() - m_atMs > kValidMs) return std::nullopt;
    return id;
}

void AdminShopBcastLink::drop() { m_id.reset(); }

}  // namespace zk
