// The server favourites as the guest-data merge uses them: "/shop/fav/merge"
// moves a guest's device favourites into the signed-in account.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

// Sends one shop request (path, body) silently, the host's platform added, and answers the reply.
using ShopFavPost = std::function<QCoro::Task<Result>(QString path, Json body)>;

// A failed favourites reply other than "feature.off".
class ShopFavFailure : public std::runtime_error {
public:
    explicit ShopFavFailure(QString key);
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

struct ShopFavMergeItem {
    int kind = 1;  // 1 a product, 2 a store
    QString merchantid;
    QString productid;
    qint64 atMs = 0;
    Json toJson() const;
};

struct ShopFavMergeSkip {
    int i = -1;  // position in the batch; -1 when unreadable
    QString key;
};

struct ShopFavMergeResult {
    QString added = QStringLiteral("0");
    QList<ShopFavMergeSkip> skipped;
    static ShopFavMergeResult fromJson(const Json& value);
};

class ShopFavApi {
public:
    explicit ShopFavApi(ShopFavPost post) : m_post(std::move(post)) {}

    // Throws ShopFeatureOffError for "feature.off", ShopFavFailure for any other failure.
    QCoro::Task<ShopFavMergeResult> merge(QList<ShopFavMergeItem> items);

private:
    ShopFavPost m_post;
};

}  // namespace zk
