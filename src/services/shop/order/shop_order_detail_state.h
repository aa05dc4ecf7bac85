// The buyer order detail page's ("/shop/order") own pieces: which order it
// shows (the route's "merchantid" and "orderid"), the delivery address fetched
// on demand (one fetch at a time, a failure only toasted) and how the address
// card reads, masked or in full. The back button falls back to the order list.
#pragma once

#include "core/async_util.h"
#include "models/shop/order/shop_order.h"
#include "routing/app_pages.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopOrderApi;

// What the address card shows.
struct ShopOrderAddrView {
    bool masked = false;
    QString hint;   // masked: the server's hint
    QString head;   // full: name and phone
    QString place;  // full: region, detail and postcode
    bool operator==(const ShopOrderAddrView&) const = default;
};
ShopOrderAddrView shopOrderAddrView(const ShopOrderAddress& address);

class ShopOrderDetailState {
public:
    // Where back leads when nothing lies below the page.
    static constexpr RouteId kBackFallback = RouteId::shopOrders;

    struct Deps {
        ShopOrderApi* api = nullptr;
        std::function<void()> changed;
        std::function<void(QString text)> warn;  // a warning toast
    };

    // query: the route's parameters; a missing one reads as "".
    ShopOrderDetailState(Deps deps, const QMap<QString, QString>& query);
    ~ShopOrderDetailState() { m_alive.kill(); }
    ShopOrderDetailState(const ShopOrderDetailState&) = delete;
    ShopOrderDetailState& operator=(const ShopOrderDetailState&) = delete;

    const QString& merchantid() const { return m_m; }
    const QString& orderid() const { return m_o; }
    // Both are valid ids: the order can load (else the page shows its error).
    bool valid() const;

    const std::optional<ShopOrderAddress>& address() const { return m_address; }
    bool addressLoading() const { return m_addressLoading; }
    // Fetches the full address unless a fetch runs; a failure toasts
    // "shopo_addr_failed" and leaves the address as it was.
    QCoro::Task<> loadAddress();

private:
    Deps m_deps;
    QString m_m;
    QString m_o;
    std::optional<ShopOrderAddress> m_address;
    bool m_addressLoading = false;
    Liveness m_alive;
};

}  // namespace zk
