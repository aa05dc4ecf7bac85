// The cart's line count behind every cart badge and the signal badges reload
// on: for a signed-in account the count the server last reported, for a guest
// the device cart's lines.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "models/shop/common/shop_cart.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopCartCount {
public:
    // The server's cart; the count is taken from its "count".
    using Load = std::function<QCoro::Task<ShopCartList>()>;

    // signedInSn: the active account's serial number while signed in, else "".
    // guestLines: the device cart's line count (0 when not given).
    explicit ShopCartCount(std::function<QString()> signedInSn, Load load = {},
                           std::function<qint64()> guestLines = {})
        : m_signedInSn(std::move(signedInSn)), m_load(std::move(load)), m_guestLines(std::move(guestLines)) {}
    ~ShopCartCount() { m_alive.kill(); }
    ShopCartCount(const ShopCartCount&) = delete;
    ShopCartCount& operator=(const ShopCartCount&) = delete;

    // While signed in: nothing when owner names another account, else the
    // count (none: not known) is kept for the signed-in account. Then badges reload.
    void set(std::optional<qint64> count, const std::optional<QString>& owner = std::nullopt);
    // The device guest cart changed: badges reload.
    void touchGuest() { bump(); }
    // What a badge shows: the signed-in account's kept count (none when not
    // known; a switch of account forgets it), or the guest's device lines.
    std::optional<qint64> value();
    // The kept count of the signed-in account; none for a guest or when not known.
    std::optional<qint64> count() const;
    // Loads the signed-in account's count when it is not known; one request at a
    // time, failures swallowed. Its answer is kept only for the account that asked.
    void ensure();
    bool loading() const { return m_loading; }
    // Bumped at every change; badges reload on it.
    const Rx<int>& changes() const { return m_changes; }

private:
    QString signedIn() const { return m_signedInSn ? m_signedInSn() : QString(); }
    void bump() { m_changes.set(m_changes.get() + 1); }
    QCoro::Task<> loadFor(QString owner);

    std::function<QString()> m_signedInSn;
    Load m_load;
    std::function<qint64()> m_guestLines;
    QString m_owner;
    std::optional<qint64> m_count;
    bool m_loading = false;
    Rx<int> m_changes{0};
    Liveness m_alive;
};

}  // namespace zk
