// The signed-in account's server favourites: a page of one kind
// ("/shop/fav/list"), one switched on or off ("/shop/fav/set", a store's
// follow), and the merge of a guest's device favourites into the account
// after sign-in ("/shop/fav/merge"). Replies are read leniently.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_browse.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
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

// One listed favourite; neither card when its item is gone.
struct ShopFavEntry {
    static constexpr int kProduct = 1;
    static constexpr int kStore = 2;

    int kind = kProduct;
    QString merchantid;
    QString productid;  // "" for a store
    std::optional<ShopProductItem> product;
    std::optional<ShopStoreItem> store;
    bool gone() const { return !product && !store; }
    // The id rows, selections and cache trims use: "merchant:product" for a
    // product, the merchant alone for a store.
    QString id() const;
};

// The favourite id of a kind, a merchant and a product.
QString shopFavIdOf(int kind, const QString& merchantid, const QString& productid);

// One page of favourites; next is "" at the end.
struct ShopFavPage {
    QList<ShopFavEntry> items;
    QString next;
    // kind: what an item without a readable "kind" counts as.
    static ShopFavPage fromJson(const Json& value, int kind);
};

struct ShopFavSetResult {
    bool on = false;
    std::optional<QString> followers;  // a store's follower count, when sent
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
    static constexpr int kPageSize = 30;

    explicit ShopFavApi(ShopFavPost post) : m_post(std::move(post)) {}

    // Each throws ShopFeatureOffError for "feature.off", ShopFavFailure for any other failure.
    QCoro::Task<ShopFavPage> list(int kind, QString after = {});
    // A store's switch never names a product.
    QCoro::Task<ShopFavSetResult> set(int kind, QString merchantid, bool on, QString productid = {});
    QCoro::Task<ShopFavMergeResult> merge(QList<ShopFavMergeItem> items);

private:
    // The reply's value as a map (an empty one when it is none).
    QCoro::Task<Json> call(QString path, Json body);

    ShopFavPost m_post;
};

// One favourite switched for a page that only needs the outcome: the state the
// server now holds, none when the switch failed (written to the log).
QCoro::Task<std::optional<bool>> shopFavSwitch(ShopFavApi& api, int kind, QString merchantid, QString productid, bool on);

}  // namespace zk
