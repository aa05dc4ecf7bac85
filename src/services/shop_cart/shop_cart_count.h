// The signed-in account's cart line count and the signal cart badges reload on.
#pragma once

#include "core/rx.h"

#include <QString>

#include <functional>
#include <optional>

namespace zk {

class ShopCartCount {
public:
    // signedInSn: the active account's serial number while signed in, else "".
    explicit ShopCartCount(std::function<QString()> signedInSn) : m_signedInSn(std::move(signedInSn)) {}

    // While signed in: nothing when owner names another account, else the
    // count (none: not known) is kept for the signed-in account. Then badges reload.
    void set(std::optional<qint64> count, const std::optional<QString>& owner = std::nullopt);
    // The device guest cart changed: badges reload.
    void touchGuest() { m_changes.set(m_changes.get() + 1); }
    // The kept count of the signed-in account; none for a guest or when not known.
    std::optional<qint64> count() const;
    // Bumped at every change; badges reload on it.
    const Rx<int>& changes() const { return m_changes; }

private:
    QString signedIn() const { return m_signedInSn ? m_signedInSn() : QString(); }

    std::function<QString()> m_signedInSn;
    QString m_owner;
    std::optional<qint64> m_count;
    Rx<int> m_changes{0};
};

}  // namespace zk
