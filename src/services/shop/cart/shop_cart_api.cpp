/*
 * Builds the JSON bodies for the cart and checkout endpoints, sends them through the injected
 * m_post and turns the replies into typed results. The requests other than submit go through call,
 * which maps a Result to an object or an exception. submit posts directly, because it must look at
 * the raw Result to tell a refused order from one whose outcome is unknown. A successful reply
 * that is not an object is parsed as an empty one.
 */
#include "services/shop/cart/shop_cart_api.h"

#include "core/net/not_known.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

namespace zk {

namespace shop_cart_api_detail {

// A text parsed as a decimal integer; -1 when it is not one.
int indexOf(const Json& value) {
    // "12" gives 12, while "1.5" and "3000000000" (past the range of int) give -1. "-5" stays -5,
    // so a range test has to reject everything below 0, not just -1.
    bool ok = false;
    const int v = shop_read::str(value).trimmed().toInt(&ok, 10);
    return ok ? v : -1;
}

}  // namespace shop_cart_api_detail

// The base class is initialised first, so its text is built from key before key is moved into
// m_key.
ShopCartFailure::ShopCartFailure(QString key, QString message, Json value)
    : std::runtime_error(("ShopCartFailure(" + key + ")").toStdString()),
      m_key(std::move(key)),
      m_message(std::move(message)),
      m_value(std::move(value)) {}

ShopCartMergeResult ShopCartMergeResult::fromJson(const Json& value, int sent) {
    namespace rd = shop_read;
    namespace d = shop_cart_api_detail;
    ShopCartMergeResult out;
    for (const Json& e : rd::list(rd::at(value, "items"))) {
        if (!e.is_object()) continue;
        const int idx = d::indexOf(rd::at(e, "idx"));
        const QString itemid = rd::str(rd::at(e, "itemid"));
        // With sent = 3 only 0, 1 and 2 pass; another idx points at no sent line. A repeated idx
        // keeps the last itemid.
        if (idx >= 0 && idx < sent && shopCartIdOk(itemid)) out.mapped.insert(idx, itemid);
    }
    bool ok = false;
    const qint64 merged = rd::str(rd::at(value, "merged")).trimmed().toLongLong(&ok, 10);
    out.merged = ok ? merged : 0;
    for (const Json& e : rd::list(rd::at(value, "skipped"))) {
        if (!e.is_object()) continue;
        // Skips are kept without a range test, so idx is -1 here when the reply gave no readable
        // one.
        out.skipped.append({d::indexOf(rd::at(e, "idx")), rd::str(rd::at(e, "reason"))});
    }
    return out;
}

QCoro::Task<Json> ShopCartApi::call(QString path, Json body, bool silent) {
    auto post = m_post(std::move(path), std::move(body), silent);
    const Result result = co_await post;
    // Tested before success and failure, so that a shop switched off surfaces as its own exception
    // type and not as a ShopCartFailure.
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (result.isSuccess()) {
        const std::optional<Json>& value = result.value();
        co_return value && value->is_object() ? *value : Json::object();
    }
    throw ShopCartFailure(result.key(), result.message(), result.value().value_or(Json()));
}

QCoro::Task<ShopCartMergeResult> ShopCartApi::merge(QList<ShopGuestCartLine> lines) {
    Json items = Json::array();
    for (const ShopGuestCartLine& line : lines) items.push_back(line.toRequest());
    // The bound for fromJson's range test: idx in the reply counts positions in this list, so the
    // lines go out in the order given.
    const int sent = int(lines.size());
    auto send = call(QStringLiteral("/shop/cart/merge"), Json{{"items", std::move(items)}});
    const Json reply = co_await send;
    co_return ShopCartMergeResult::fromJson(reply, sent);
}

ShopCartAddCall ShopCartAddCall::of(const ShopCartAddReq& req) {
    ShopCartAddCall out;
    out.merchantid = req.merchantid;
    out.locationid = req.locationid;
    out.productid = req.productid;
    out.skuid = req.skuid;
    out.picks = req.picks;
    out.qty = req.qty;
    return out;
}

Json ShopCartAddCall::toJson() const {
    // Empty ids become "0", the same form the guest cart stores, and picks that are not an object
    // are sent as {}.
    Json out = Json{{"merchantid", toStd(merchantid)},
                    {"locationid", toStd(locationid.isEmpty() ? QStringLiteral("0") : locationid)},
                    {"productid", toStd(productid)},
                    {"skuid", toStd(skuid.isEmpty() ? QStringLiteral("0") : skuid)},
                    {"picks", picks.is_object() ? picks : Json::object()},
                    {"qty", toStd(qty)}};
    // The key is left out at 0, which is where of() leaves it.
    if (delivery != 0) out["delivery"] = delivery;
    return out;
}

QCoro::Task<ShopCartList> ShopCartApi::list(std::optional<QList<ShopGuestCartLine>> guest, QString merchantid,
                                            QString locationid) {
    Json body = Json::object();
    // An empty list still sends "items" as [], whereas nullopt leaves the key out, so the two make
    // different requests.
    if (guest) {
        Json items = Json::array();
        for (const ShopGuestCartLine& line : *guest) items.push_back(line.toRequest());
        body["items"] = std::move(items);
    }
    if (!merchantid.isEmpty()) {
        body["merchantid"] = toStd(merchantid);
        if (!locationid.isEmpty()) body["locationid"] = toStd(locationid);
    }
    auto send = call(QStringLiteral("/shop/cart/list"), std::move(body));
    const Json reply = co_await send;
    co_return ShopCartList::fromJson(reply);
}

QCoro::Task<ShopCartAddReply> ShopCartApi::add(ShopCartAddCall line) {
    auto send = call(QStringLiteral("/shop/cart/add"), line.toJson(), false);
    const Json reply = co_await send;
    co_return ShopCartAddReply::fromJson(reply);
}

QCoro::Task<> ShopCartApi::set(QString itemid, std::optional<QString> qty, std::optional<bool> checked) {
    Json body = Json{{"itemid", toStd(itemid)}};
    // Only the given values are sent, so ticking a line leaves its quantity out of the request.
    if (qty) body["qty"] = toStd(*qty);
    if (checked) body["checked"] = *checked;
    auto send = call(QStringLiteral("/shop/cart/set"), std::move(body), false);
    co_await send;
}

QCoro::Task<> ShopCartApi::remove(QStringList itemids) {
    Json ids = Json::array();
    for (const QString& id : itemids) ids.push_back(toStd(id));
    auto send = call(QStringLiteral("/shop/cart/remove"), Json{{"itemids", std::move(ids)}}, false);
    co_await send;
}

QCoro::Task<ShopCheckoutPreview> ShopCartApi::preview(ShopCheckoutRequest req) {
    auto send = call(QStringLiteral("/shop/checkout/preview"), req.toJson());
    const Json reply = co_await send;
    co_return ShopCheckoutPreview::fromJson(reply);
}

QCoro::Task<ShopCheckoutResult> ShopCartApi::submit(ShopCheckoutRequest req, QString idem, QString sign) {
    Json body = req.toJson();
    body["idem"] = toStd(idem);
    body["sign"] = toStd(sign);
    auto post = m_post(QStringLiteral("/shop/checkout/submit"), std::move(body), true);
    const Result result = co_await post;
    // No answer of the server: the order may have been placed. The caller
    // says so; sending again under the same key places it once.
    if (!result.isSuccess() && outcomeNotKnown(result))
        throw ShopCartFailure(QString::fromLatin1(kSubmitUnknownKey), result.message(), Json());
    // Reached only by a success or by a failure whose outcome is known, so the server's own key
    // can be passed on.
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!result.isSuccess()) throw ShopCartFailure(result.key(), result.message(), result.value().value_or(Json()));
    const std::optional<Json>& value = result.value();
    co_return ShopCheckoutResult::fromJson(value && value->is_object() ? *value : Json::object());
}

}  // namespace zk
