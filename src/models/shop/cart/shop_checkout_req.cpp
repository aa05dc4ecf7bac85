/*
 * Builds the JSON body of a checkout and carries a buy-now purchase into a URL query and back.
 * fromQuery gives nothing at all if one field fails its check, while toQuery writes the fields as
 * they stand. The request's toJson combines the buy-now or the cart line ids with the choices per
 * store and the platform coupon, and gathers the stores' points into an array of their own.
 * pointsKey goes through the same toJson, so its text follows what would be sent.
 */
#include "models/shop/cart/shop_checkout_req.h"

#include "models/shop/common/shop_values.h"

#include <QByteArray>
#include <QRegularExpression>

namespace zk {

namespace shop_checkout_req_detail {

// Without the abort flag Qt skips characters outside the alphabet, and damaged text would still
// decode to something.
constexpr auto kPicksCoding = QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors;

// The fallback stands in only for an absent key; a key with no value gives an empty text.
QString queryText(const QUrlQuery& query, const char* key, const QString& fallback) {
    const QString name = QString::fromLatin1(key);
    return query.hasQueryItem(name) ? query.queryItemValue(name, QUrl::FullyDecoded) : fallback;
}

bool qtyOk(const QString& qty) {
    // Built once and kept for later calls. The whole text has to match: "1.25" passes, "1.2345",
    // ".5" and "-1" don't. Only the form is checked, so "0" passes too.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,12}(\\.[0-9]{1,3})?")));
    return re.match(qty).hasMatch();
}

// For the two ids that default to "0", which is accepted without asking shopCartIdOk.
bool idOrZero(const QString& id) { return id == QLatin1String("0") || shopCartIdOk(id); }

// The picks of a query: a non-empty map of "options", "combo" and "inputs" lists.
std::optional<Json> picksOf(const QString& text) {
    if (text.isEmpty()) return Json::object();
    QByteArray raw = text.toLatin1();
    // toLatin1 can't keep characters outside Latin-1, so a text that doesn't come back the same is
    // refused before decoding.
    if (QString::fromLatin1(raw) != text) return std::nullopt;
    // Padding is optional; Qt insists on it when it is there, so it is put back.
    while (raw.size() % 4 != 0) raw.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(raw, kPicksCoding);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return std::nullopt;
    const std::optional<Json> picks = parseJson(decoded.decoded);
    if (!picks || !picks->is_object() || picks->empty()) return std::nullopt;
    // One unknown key or one value that isn't an array refuses the whole pick. The elements inside
    // the arrays are passed on as they came.
    for (auto it = picks->begin(); it != picks->end(); ++it) {
        const std::string& key = it.key();
        if (key != "options" && key != "combo" && key != "inputs") return std::nullopt;
        if (!it.value().is_array()) return std::nullopt;
    }
    return picks;
}

Json picksOrEmpty(const Json& picks) { return picks.is_object() ? picks : Json::object(); }

}  // namespace shop_checkout_req_detail

std::optional<ShopBuyNow> ShopBuyNow::fromQuery(const QUrlQuery& query) {
    namespace d = shop_checkout_req_detail;
    ShopBuyNow out;
    out.merchantid = d::queryText(query, "merchantid", {});
    out.productid = d::queryText(query, "productid", {});
    out.skuid = d::queryText(query, "skuid", QStringLiteral("0"));
    out.locationid = d::queryText(query, "locationid", QStringLiteral("0"));
    out.qty = d::queryText(query, "qty", {});
    if (!shopCartIdOk(out.merchantid) || !shopCartIdOk(out.productid)) return std::nullopt;
    if (!d::idOrZero(out.skuid) || !d::idOrZero(out.locationid) || !d::qtyOk(out.qty)) return std::nullopt;
    // Left for last, so nothing is decoded until the ids and the quantity have passed.
    const std::optional<Json> picks = d::picksOf(d::queryText(query, "picks", {}));
    if (!picks) return std::nullopt;
    out.picks = *picks;
    return out;
}

QUrlQuery ShopBuyNow::toQuery() const {
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("merchantid"), merchantid);
    q.addQueryItem(QStringLiteral("locationid"), locationid);
    q.addQueryItem(QStringLiteral("productid"), productid);
    q.addQueryItem(QStringLiteral("skuid"), skuid);
    q.addQueryItem(QStringLiteral("qty"), qty);
    // An empty map must not be written: picksOf reads a missing text as no picks but refuses an
    // encoded "{}".
    if (picks.is_object() && !picks.empty()) {
        // The replace handler keeps dump from throwing when a string inside isn't valid UTF-8.
        const std::string text = picks.dump(-1, ' ', false, Json::error_handler_t::replace);
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        q.addQueryItem(QStringLiteral("picks"), QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding)));
    }
    return q;
}

Json ShopBuyNow::toJson() const {
    return Json{{"merchantid", toStd(merchantid)},
                {"locationid", toStd(locationid)},
                {"productid", toStd(productid)},
                {"skuid", toStd(skuid)},
                {"picks", shop_checkout_req_detail::picksOrEmpty(picks)},
                {"qty", toStd(qty)}};
}

Json ShopStoreChoice::toJson() const {
    Json out = Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)}, {"delivery", delivery}};
    // Fields that were not chosen are left out instead of being sent as 0 or "", but delivery is
    // sent even when it is 0.
    if (method != 0) out["method"] = method;
    if (!pmid.isEmpty()) out["pmid"] = toStd(pmid);
    if (!note.isEmpty()) out["note"] = toStd(note);
    // An automatic choice leaves the key out, which differs from the empty array sent when the
    // buyer wants no coupon.
    if (const std::optional<Json> c = coupons.storeJson()) out["coupons"] = *c;
    return out;
}

bool ShopStoreChoice::hasPoints() const { return !pointsOffset.isEmpty() && pointsOffset != QLatin1String("0"); }

ShopStoreChoice ShopStoreChoice::copyWith(const Change& change) const {
    // Unset members of the change keep the old value. A set one replaces it even with 0 or an
    // empty text, which is how a method or note is cleared. The store's own ids can't be changed
    // here.
    ShopStoreChoice out = *this;
    if (change.coupons) out.coupons = *change.coupons;
    if (change.delivery) out.delivery = *change.delivery;
    if (change.method) out.method = *change.method;
    if (change.note) out.note = *change.note;
    if (change.pmid) out.pmid = *change.pmid;
    if (change.pointsOffset) out.pointsOffset = *change.pointsOffset;
    return out;
}

Json ShopCheckoutRequest::toJson() const {
    Json out = Json::object();
    // A buy-now wins: when it is set, the cart line ids are not sent even if there are some.
    if (buyNow) {
        out["buy_now"] = buyNow->toJson();
    } else {
        Json ids = Json::array();
        for (const QString& id : items) ids.push_back(toStd(id));
        out["items"] = std::move(ids);
    }
    if (!addressid.isEmpty()) out["addressid"] = toStd(addressid);
    Json stores = Json::array();
    Json points = Json::array();
    for (const ShopStoreChoice& c : perStore) {
        stores.push_back(c.toJson());
        // Two stores with points of "150" and "0" give two entries in "per_store" but one in
        // "points_offset".
        if (c.hasPoints())
            points.push_back(Json{{"merchantid", toStd(c.merchantid)},
                                  {"locationid", toStd(c.locationid)},
                                  {"amount", toStd(c.pointsOffset)}});
    }
    out["per_store"] = std::move(stores);
    // Left out when no store uses points, whereas "per_store" goes out even when empty.
    if (!points.empty()) out["points_offset"] = std::move(points);
    if (const std::optional<Json> p = platformCoupon.platformJson()) out["platform_coupon"] = *p;
    return out;
}

// Notes, coupons and delivery don't affect this text; the amounts, the ids of the stores using
// points and their order do.
QString ShopCheckoutRequest::pointsKey() const {
    const Json body = toJson();
    const auto it = body.find("points_offset");
    return toQString((it == body.end() ? Json::array() : *it).dump());
}

}  // namespace zk
