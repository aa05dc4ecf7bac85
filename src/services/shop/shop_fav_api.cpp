/*
 * Sends a guest's favourites in one request and turns the reply into a result or an exception.
 */
#include "services/shop/shop_fav_api.h"

#include "models/shop/shop_query.h"
#include "models/shop/shop_read.h"

namespace zk {

ShopFavFailure::ShopFavFailure(QString key)
    : std::runtime_error(("ShopFavFailure(" + key + ")").toStdString()), m_key(std::move(key)) {}

Json ShopFavMergeItem::toJson() const {
    return Json{{"kind", kind}, {"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}, {"at_ms", atMs}};
}

ShopFavMergeResult ShopFavMergeResult::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopFavMergeResult out;
    out.added = rd::strOr(value, "added", QStringLiteral("0"));
    for (const Json& e : rd::list(rd::at(value, "skipped"))) {
        bool ok = false;
        // An unreadable position becomes -1 and the entry is kept, so its key is not lost: "3"
        // gives 3, "x" gives -1. Check for -1 before using it as an index into the batch.
        const int i = rd::str(rd::at(e, "i")).trimmed().toInt(&ok, 10);
        out.skipped.append({ok ? i : -1, rd::str(rd::at(e, "key"))});
    }
    return out;
}

QCoro::Task<ShopFavMergeResult> ShopFavApi::merge(QList<ShopFavMergeItem> items) {
    Json list = Json::array();
    for (const ShopFavMergeItem& item : items) list.push_back(item.toJson());
    auto post = m_post(QStringLiteral("/shop/fav/merge"), Json{{"items", std::move(list)}});
    const Result result = co_await post;
    // Tested before the general failure, which would otherwise swallow it.
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!result.isSuccess()) throw ShopFavFailure(result.key());
    const Json reply = result.value().value_or(Json());
    // A success without an object still counts as one, with "0" added and nothing skipped.
    co_return ShopFavMergeResult::fromJson(reply.is_object() ? reply : Json::object());
}

}  // namespace zk
