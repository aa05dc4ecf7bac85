// The client of a store's order handling ("/shop/m/"): the store's order list,
// one order, accepting and rejecting it, the delivery address, the buyer's
// paid claim and its screenshot, shipping, pickup by code, delivery and
// closing an unpicked pickup. Answers arrive in the buyer's order records; the
// server lists the actions the member of staff may take.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/morder/shop_morder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

struct ShopOrderAddress;
struct ShopOrderCard;
struct ShopOrderDetail;
struct ShopOrderPage;

// Posts one merchant order request (path, body) and answers the transport's
// Result; the poster decides which paths the transport toasts.
using ShopMOrderPost = std::function<QCoro::Task<Result>(QString path, Json body)>;

// A failed merchant order reply other than "feature.off". key is empty when
// the transport had no reply; value is the reply's value as it came (the
// pickup sheet reads its "args").
class ShopMOrderFailure : public std::runtime_error {
public:
    ShopMOrderFailure(QString key, QString message, Json value = Json());
    const QString& key() const { return m_key; }
    const QString& message() const { return m_message; }
    const Json& value() const { return m_value; }

private:
    QString m_key;
    QString m_message;
    Json m_value;
};

// Every call throws ShopFeatureOffError for "feature.off" (whatever the
// reply's state) and ShopMOrderFailure for any other failure; bodies carry
// the host's "platform" after their own keys. Calls on an order start from
// its "merchantid" and "locationid".
class ShopMOrderApi {
public:
    explicit ShopMOrderApi(ShopMOrderPost post) : m_post(std::move(post)) {}

    // "locationid" only for a location other than "" and "0"; "cursor", the
    // trimmed "q", "methods" and "days" only when given.
    QCoro::Task<ShopOrderPage> list(QString merchantid, QString tab, QString cursor = {}, QString query = {},
                                    ShopMOrderFilter filter = {});
    QCoro::Task<ShopOrderDetail> detail(QString merchantid, QString orderid,
                                        QString locationid = QStringLiteral("0"));
    QCoro::Task<> accept(const ShopOrderCard& order);
    // The note goes trimmed and only when not blank.
    QCoro::Task<> reject(const ShopOrderCard& order, int reason, QString note = {});
    QCoro::Task<ShopOrderAddress> address(const ShopOrderCard& order);
    QCoro::Task<> confirmPay(const ShopOrderCard& order, QString payid);
    QCoro::Task<> denyPay(const ShopOrderCard& order, QString payid, QString reason);
    // The reply's first blob; none or an empty one fails with "shop.not_found".
    QCoro::Task<QByteArray> shot(const ShopOrderCard& order, QString payid);
    // True when the server warned that a tracking number was used before.
    QCoro::Task<bool> shipExpress(const ShopOrderCard& order, QString fulfilid, QList<ShopMParcelDraft> parcels);
    // "phone_cc" only with a phone and a dialing code; "phone" and "third_no"
    // trimmed and only when not blank.
    QCoro::Task<> shipLocal(const ShopOrderCard& order, QString fulfilid, int courierKind, qint64 etaMs,
                            QString phone = {}, QString phoneCc = {}, QString thirdNo = {});
    QCoro::Task<> ready(const ShopOrderCard& order, QString fulfilid);
    // The code as typed.
    QCoro::Task<> pickup(const ShopOrderCard& order, QString fulfilid, QString code);
    QCoro::Task<> delivered(const ShopOrderCard& order, QString fulfilid);
    QCoro::Task<> closeUnpicked(const ShopOrderCard& order, QString fulfilid);

private:
    // The whole Result of a success.
    QCoro::Task<Result> raw(QString path, Json body);
    // A success's value when it is a map, else an empty map.
    QCoro::Task<Json> call(QString path, Json body);

    ShopMOrderPost m_post;
};

}  // namespace zk
