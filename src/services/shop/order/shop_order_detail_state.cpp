/*
 * Shapes a delivery address for display and fetches the one for the order named in the query.
 * loadAddress() stores its result in m_address and calls changed() when the fetch starts and again
 * when it ends, so the page can redraw from the getters. A fetch that ends after the object is
 * gone touches no member.
 */
#include "services/shop/order/shop_order_detail_state.h"

#include "core/translator.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/order/shop_order_api.h"

namespace zk {

ShopOrderAddrView shopOrderAddrView(const ShopOrderAddress& address) {
    ShopOrderAddrView v;
    v.masked = address.masked;
    // A masked address leaves head and place empty. In a full one empty parts are skipped: the
    // name "Ann" without a phone gives "Ann", with no stray space.
    if (address.masked) {
        v.hint = address.hint;
        return v;
    }
    QStringList head;
    for (const QString& part : {address.name, address.phone})
        if (!part.isEmpty()) head << part;
    v.head = head.join(QLatin1Char(' '));
    v.place = address.place();
    return v;
}

ShopOrderDetailState::ShopOrderDetailState(Deps deps, const QMap<QString, QString>& query)
    : m_deps(std::move(deps)),
      m_m(query.value(QStringLiteral("merchantid"))),
      m_o(query.value(QStringLiteral("orderid"))) {}

bool ShopOrderDetailState::valid() const { return shopCartIdOk(m_m) && shopCartIdOk(m_o); }

QCoro::Task<> ShopOrderDetailState::loadAddress() {
    if (m_addressLoading || !m_deps.api) co_return;
    // Taken before the await, because afterwards the object may be gone and only this token can
    // tell.
    const std::weak_ptr<int> alive = m_alive.token();
    m_addressLoading = true;
    if (m_deps.changed) m_deps.changed();
    try {
        auto fetch = m_deps.api->address(m_m, m_o);
        ShopOrderAddress got = co_await fetch;
        if (alive.expired()) co_return;
        m_address = std::move(got);
    } catch (...) {
        if (alive.expired()) co_return;
        if (m_deps.warn) m_deps.warn(tr(QStringLiteral("shopo_addr_failed")));
    }
    m_addressLoading = false;
    if (m_deps.changed) m_deps.changed();
}

}  // namespace zk
