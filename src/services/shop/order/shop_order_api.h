// The client of the buyer's order calls: the order list by tab and filter, one
// order, its delivery address and the buyer's actions on it (cancel, confirm
// or extend the receipt, buy again, contact the store, ask for an invoice).
// Answers become the order records; failures ShopFeatureOffError for
// "feature.off" (whatever the reply's state) and ShopOrderFailure for any
// other. The checkout payment calls go through the same call().
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/order/shop_order.h"
#include "services/shop/order/shop_order_failure.h"

#include <QHashFunctions>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// Posts one order request (path, body); quiet keeps the transport from
// toasting a failure whatever the path. The poster adds the host's platform.
using ShopOrderPost = std::function<QCoro::Task<Result>(QString path, Json body, bool quiet)>;

// The buyer order list's filter; the search text comes trimmed.
struct ShopOrderFilter {
    qint64 fromMs = 0;  // earliest creation time, 0 for none
    int method = 0;     // pay method code, 0 for any
    QString merchantid;  // "" for every store
    QString q;

    // The set conditions of start, store and method (the search is not one).
    int count() const;
    ShopOrderFilter copyWith(std::optional<qint64> fromMs = std::nullopt, std::optional<int> method = std::nullopt,
                             std::optional<QString> merchantid = std::nullopt,
                             std::optional<QString> q = std::nullopt) const;
    // Only the set fields: "from_ms", "merchantid", "method", "q".
    Json toJson() const;
    bool operator==(const ShopOrderFilter&) const = default;
};
size_t qHash(const ShopOrderFilter& filter, size_t seed = 0);

struct ShopOrderRebuy {
    qint64 added = 0;
    qint64 skipped = 0;
};

struct ShopOrderContact {
    QString name;  // "" when the server gave none
    QString peer;  // the chat's peer id
};

class ShopOrderApi {
public:
    // The list tabs, in their order.
    static const QStringList& tabs();

    explicit ShopOrderApi(ShopOrderPost post) : m_post(std::move(post)) {}

    // "tab", "cursor" only when not empty, then the filter's fields.
    QCoro::Task<ShopOrderPage> list(QString tab, ShopOrderFilter filter, QString cursor = {});
    QCoro::Task<ShopOrderDetail> detail(QString merchantid, QString orderid);
    QCoro::Task<ShopOrderAddress> address(QString merchantid, QString orderid);

    QCoro::Task<Json> cancel(QString merchantid, QString orderid);
    QCoro::Task<Json> confirmReceipt(QString merchantid, QString orderid);
    QCoro::Task<Json> extendReceipt(QString merchantid, QString orderid);
    // "added" and "skipped" read as decimal integers, 0 when not one.
    QCoro::Task<ShopOrderRebuy> rebuy(QString merchantid, QString orderid);
    // None unless the reply's "peer" is a valid id.
    QCoro::Task<std::optional<ShopOrderContact>> contact(QString merchantid, QString orderid);
    // Title and e-mail trimmed; "tax_no" trimmed and only when not blank.
    QCoro::Task<Json> invoiceApply(QString merchantid, QString orderid, QString email, QString taxNo, QString title);

    // One call: a success's value when it is a map, else an empty map.
    QCoro::Task<Json> call(QString path, Json body, bool quiet = false);

private:
    QCoro::Task<Json> onOrder(const char* path, QString merchantid, QString orderid);

    ShopOrderPost m_post;
};

}  // namespace zk
