/*
 * Keeps one count together with the account it belongs to, so that a number loaded for one account
 * is not shown to another. Both value and set adopt the signed-in account into m_owner, and guests
 * bypass the kept count. ensure starts loadFor, whose answer comes back through set with the
 * asking account as owner.
 */
#include "services/shop/cart/shop_cart_count.h"

#include "core/uncaught_error.h"

#include <QDebug>

namespace zk {

void ShopCartCount::set(std::optional<qint64> count, const std::optional<QString>& owner) {
    const QString sn = signedIn();
    if (!sn.isEmpty()) {
        if (owner && *owner != sn) return;
        m_owner = sn;
        m_count = count;
    }
    bump();
}

std::optional<qint64> ShopCartCount::value() {
    const QString sn = signedIn();
    if (sn.isEmpty()) return m_guestLines ? std::optional<qint64>(m_guestLines()) : std::optional<qint64>(0);
    if (sn != m_owner) {
        m_owner = sn;
        m_count.reset();
    }
    return m_count;
}

std::optional<qint64> ShopCartCount::count() const {
    const QString sn = signedIn();
    if (sn.isEmpty() || sn != m_owner) return std::nullopt;
    return m_count;
}

void ShopCartCount::ensure() {
    if (signedIn().isEmpty() || value() || m_loading || !m_load) return;
    // Set before the start, because a QCoro task runs at once and may clear the flag before
    // runDetached returns.
    m_loading = true;
    runDetached(loadFor(signedIn()), QStringLiteral("shop cart count"));
}

QCoro::Task<> ShopCartCount::loadFor(QString owner) {
    auto alive = m_alive.token();
    std::optional<qint64> count;
    bool got = false;
    try {
        auto loading = m_load();
        const ShopCartList cart = co_await loading;
        count = cart.count;
        got = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "shop cart count: not loaded:" << e.what();
    }
    // The object may have been destroyed during the await, so no member may be touched before this
    // test.
    if (alive.expired()) co_return;
    m_loading = false;
    if (got) set(count, owner);
}

}  // namespace zk
