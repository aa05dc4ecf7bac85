// The cart of a guest on the device, under "shop_guest_cart" (the same for
// every account): newest line first, at most 200 lines. Every instance reads
// the store afresh, so all of them see one cart.
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_local_store.h"
#include "models/shop/cart/shop_guest_cart_line.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

struct ShopGuestCartAdd {
    enum class State { added, merged, full };
    State state = State::added;
    QString id;  // the new or merged line; "" when full
};

class ShopGuestCart {
public:
    static constexpr const char* kKey = "shop_guest_cart";
    static constexpr int kMax = 200;

    // clock: the time of new lines (the real clock when not given); digits: three random digits of a new id.
    explicit ShopGuestCart(ShopLocalStore store, const Clock* clock = nullptr, std::function<int()> digits = {})
        : m_store(std::move(store)), m_clock(clock), m_digits(std::move(digits)) {}

    // The stored lines in order, unreadable ones skipped; none when the stored value is not a list.
    std::optional<QList<ShopGuestCartLine>> items() const;
    // The number of readable lines, read afresh.
    qint64 count() const { return current().size(); }
    // A line with the same key gets the summed quantity, is ticked and moves to the front.
    ShopGuestCartAdd add(const QString& merchantid, const QString& locationid, const QString& productid,
                         const QString& skuid, const Json& picks, const QString& qty, qint64 delivery = 0);
    void set(const QString& id, const std::optional<QString>& qty, const std::optional<bool>& checked = std::nullopt);
    // Puts removed lines back at their positions (in order of position), skipping
    // keys already there and stopping at 200 lines.
    void restore(QList<QPair<int, ShopGuestCartLine>> lines);
    // Removes the lines with these ids (matched by id).
    void removeAll(const QList<ShopGuestCartLine>& lines);
    void remove(const QSet<QString>& ids);

    // merchant|location|product|sku|canonical picks: what makes two lines one.
    static QString keyOf(const ShopGuestCartLine& line);

private:
    void write(const QList<ShopGuestCartLine>& lines);
    QList<ShopGuestCartLine> current() const { return items().value_or(QList<ShopGuestCartLine>()); }

    ShopLocalStore m_store;
    const Clock* m_clock;
    std::function<int()> m_digits;
};

}  // namespace zk
