// The one client of the server cart: list, add, set, remove, the merge
// that moves a guest's device lines into the signed-in account's cart, and
// the checkout's preview and submit.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/cart/shop_cart_add.h"
#include "models/shop/cart/shop_checkout_req.h"
#include "models/shop/cart/shop_guest_cart_line.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

// Sends one shop request (path, body), the host's platform added, and answers
// the reply; silent false lets the transport toast a failure.
using ShopCartPost = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;

// The key of a submit whose answer never came: whether the order was placed is not known.
inline constexpr const char* kSubmitUnknownKey = "shop.submit_unknown";

// A failed cart reply other than "feature.off".
class ShopCartFailure : public std::runtime_error {
public:
    ShopCartFailure(QString key, QString message, Json value);
    const QString& key() const { return m_key; }
    const QString& message() const { return m_message; }
    const Json& value() const { return m_value; }

private:
    QString m_key;
    QString m_message;
    Json m_value;
};

struct ShopCartMergeSkip {
    int idx = -1;
    QString reason;
};

struct ShopCartMergeResult {
    // Position of a sent line -> the account cart line it became (valid ids only).
    QMap<int, QString> mapped;
    qint64 merged = 0;
    QList<ShopCartMergeSkip> skipped;

    static ShopCartMergeResult fromJson(const Json& value, int sent);
};

struct ShopCartAddCall {
    QString merchantid;
    QString locationid = QStringLiteral("0");
    QString productid;
    QString skuid = QStringLiteral("0");
    Json picks = Json::object();
    QString qty;
    qint64 delivery = 0;
    static ShopCartAddCall of(const ShopCartAddReq& req);
    Json toJson() const;
};

// Every call throws ShopFeatureOffError for "feature.off", ShopCartFailure for
// any other failure; add, set and remove let the transport toast the failure.
class ShopCartApi {
public:
    explicit ShopCartApi(ShopCartPost post) : m_post(std::move(post)) {}

    // guest: device lines priced as the server would ("items" only when given);
    // locationid is sent only with a merchantid.
    QCoro::Task<ShopCartList> list(std::optional<QList<ShopGuestCartLine>> guest = std::nullopt,
                                   QString merchantid = {}, QString locationid = {});
    QCoro::Task<ShopCartAddReply> add(ShopCartAddCall call);
    QCoro::Task<> set(QString itemid, std::optional<QString> qty = std::nullopt,
                      std::optional<bool> checked = std::nullopt);
    QCoro::Task<> remove(QStringList itemids);
    QCoro::Task<ShopCartMergeResult> merge(QList<ShopGuestCartLine> lines);
    QCoro::Task<ShopCheckoutPreview> preview(ShopCheckoutRequest req);
    // The request's body with "idem" and then "sign" after its own keys; the same
    // idem makes every submit of one checkout page the same checkout.
    QCoro::Task<ShopCheckoutResult> submit(ShopCheckoutRequest req, QString idem, QString sign);

private:
    QCoro::Task<Json> call(QString path, Json body, bool silent = true);

    ShopCartPost m_post;
};

}  // namespace zk
