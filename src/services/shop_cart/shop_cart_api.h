// The server cart as the guest-data merge uses it: "/shop/cart/merge" moves
// device lines into the signed-in account's cart.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop_cart/shop_guest_cart_line.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

// Sends one shop request (path, body) silently, the host's platform added, and answers the reply.
using ShopCartPost = std::function<QCoro::Task<Result>(QString path, Json body)>;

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

class ShopCartApi {
public:
    explicit ShopCartApi(ShopCartPost post) : m_post(std::move(post)) {}

    // Throws ShopFeatureOffError for "feature.off", ShopCartFailure for any other failure.
    QCoro::Task<ShopCartMergeResult> merge(QList<ShopGuestCartLine> lines);

private:
    QCoro::Task<Json> call(QString path, Json body);

    ShopCartPost m_post;
};

}  // namespace zk
