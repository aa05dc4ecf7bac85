/*
 * Posts the account's favourite requests through one poster function and reads the replies into
 * records. list(), set() and merge() all go through call(), which throws for a failed Result and
 * otherwise hands them a JSON object, so they need not check for another shape. The readers skip
 * or default what they cannot read rather than reject the whole reply. shopFavSwitch() wraps set()
 * for a caller that wants a plain outcome instead of an exception.
 */
#include "services/shop/fav/shop_fav_api.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"

#include <cmath>

namespace zk {

// The base class is initialised before m_key, so the message is built from key before the move
// takes its text.
ShopFavFailure::ShopFavFailure(QString key)
    : std::runtime_error(("ShopFavFailure(" + key + ")").toStdString()), m_key(std::move(key)) {}

namespace shop_fav_api_detail {

// An integer, a number within 64 bits cut to one, or a decimal text; none otherwise.
std::optional<qint64> intOf(const Json& value) {
    if (value.is_number_integer()) return shop_read::integer(value);
    if (value.is_number()) {
        // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
        const double d = std::trunc(value.get<double>());
        // The upper bound is 2^63 and is excluded, as it is one above the largest qint64. The
        // condition is written negated so that NaN, which fails both comparisons, is refused too;
        // casting such a value would be undefined.
        if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) return std::nullopt;
        return static_cast<qint64>(d);
    }
    bool ok = false;
    // The whole trimmed text has to be a base 10 integer: " 12 " gives 12, while "12.5" and an
    // empty text give none.
    const qint64 n = shop_read::str(value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace shop_fav_api_detail

QString shopFavIdOf(int kind, const QString& merchantid, const QString& productid) {
    return kind == ShopFavEntry::kProduct ? merchantid + QLatin1Char(':') + productid : merchantid;
}

QString ShopFavEntry::id() const { return shopFavIdOf(kind, merchantid, productid); }

ShopFavPage ShopFavPage::fromJson(const Json& value, int kind) {
    namespace rd = shop_read;
    ShopFavPage page;
    const Json& items = rd::at(value, "items");
    // Anything but an array leaves the page without items, yet next is still read below.
    if (items.is_array()) {
        for (const Json& e : items) {
            if (!e.is_object()) continue;
            const qint64 entryKind = shop_fav_api_detail::intOf(rd::at(e, "kind")).value_or(kind);
            // A kind this app does not know can be neither shown nor taken off: it is left out.
            if (entryKind != ShopFavEntry::kProduct && entryKind != ShopFavEntry::kStore) continue;
            ShopFavEntry entry;
            // Only the two known kinds get this far, so choosing between the constants fills the
            // int field without narrowing a 64-bit number.
            entry.kind = entryKind == ShopFavEntry::kProduct ? ShopFavEntry::kProduct : ShopFavEntry::kStore;
            entry.merchantid = rd::str(rd::at(e, "merchantid"));
            entry.productid = rd::str(rd::at(e, "productid"));
            const Json& card = rd::at(e, "card");
            // A card is read only as the type its entry's kind calls for. Without a card object
            // both stay unset, which is what gone() reports.
            if (card.is_object() && entry.kind == ShopFavEntry::kProduct) entry.product = ShopProductItem::fromJson(card);
            if (card.is_object() && entry.kind == ShopFavEntry::kStore) entry.store = ShopStoreItem::fromJson(card);
            page.items.append(std::move(entry));
        }
    }
    page.next = rd::str(rd::at(value, "next"));
    return page;
}

Json ShopFavMergeItem::toJson() const {
    return Json{{"kind", kind}, {"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}, {"at_ms", atMs}};
}

ShopFavMergeResult ShopFavMergeResult::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopFavMergeResult out;
    out.added = rd::strOr(value, "added", QStringLiteral("0"));
    const Json& skipped = rd::at(value, "skipped");
    if (!skipped.is_array()) return out;
    for (const Json& e : skipped) {
        if (!e.is_object()) continue;  // only records name a skipped entry
        const std::optional<qint64> i = shop_fav_api_detail::intOf(rd::at(e, "i"));
        // A record without a readable index is kept under -1, so its key still reaches the caller.
        out.skipped.append({i ? int(*i) : -1, rd::str(rd::at(e, "key"))});
    }
    return out;
}

QCoro::Task<Json> ShopFavApi::call(QString path, Json body) {
    auto post = m_post(std::move(path), std::move(body));
    const Result result = co_await post;
    // "feature.off" is told apart before success is looked at.
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!result.isSuccess()) throw ShopFavFailure(result.key());
    // A success without a value becomes null here and an empty object on the next line.
    const Json reply = result.value().value_or(Json());
    co_return reply.is_object() ? reply : Json::object();
}

QCoro::Task<ShopFavPage> ShopFavApi::list(int kind, QString after) {
    auto reply = call(QStringLiteral("/shop/fav/list"), Json{{"kind", kind}, {"after", toStd(after)}, {"limit", kPageSize}});
    co_return ShopFavPage::fromJson(co_await reply, kind);
}

QCoro::Task<ShopFavSetResult> ShopFavApi::set(int kind, QString merchantid, bool on, QString productid) {
    // For a store the "productid" key is still sent, with an empty text.
    const QString product = kind == ShopFavEntry::kProduct ? productid : QString();
    auto call_ = call(QStringLiteral("/shop/fav/set"),
                      Json{{"kind", kind}, {"merchantid", toStd(merchantid)}, {"productid", toStd(product)}, {"on", on}});
    const Json reply = co_await call_;
    ShopFavSetResult out;
    const auto onIt = reply.find("on");
    // A missing or null "on" is taken as the state asked for; a value that is present counts as on
    // only when it is the boolean true.
    out.on = onIt != reply.end() && !onIt->is_null() ? (onIt->is_boolean() && onIt->get<bool>()) : on;
    const auto followers = reply.find("followers");
    // Left unset when absent or null, so a caller can tell that no count was sent.
    if (followers != reply.end() && !followers->is_null()) out.followers = shop_read::str(*followers);
    co_return out;
}

QCoro::Task<ShopFavMergeResult> ShopFavApi::merge(QList<ShopFavMergeItem> items) {
    Json list = Json::array();
    // Keeps the order of items, because the skipped records in the reply point back by position.
    for (const ShopFavMergeItem& item : items) list.push_back(item.toJson());
    auto reply = call(QStringLiteral("/shop/fav/merge"), Json{{"items", std::move(list)}});
    co_return ShopFavMergeResult::fromJson(co_await reply);
}

// api is held by reference while the request is under way, so it has to outlive the task.
QCoro::Task<std::optional<bool>> shopFavSwitch(ShopFavApi& api, int kind, QString merchantid, QString productid, bool on) {
    try {
        auto setting = api.set(kind, std::move(merchantid), on, std::move(productid));
        const ShopFavSetResult done = co_await setting;
        // This is the state read from the reply, which can differ from the one asked for.
        co_return std::optional<bool>(done.on);
    } catch (const std::exception& e) {
        qWarning().noquote() << "shop: favourite switch failed:" << e.what();
        co_return std::nullopt;
    }
}

}  // namespace zk
