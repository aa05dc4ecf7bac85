/*
 * Sorts server replies into a JSON map or an exception, and exceptions into the few outcomes a
 * page tells apart. shopOrderReplyMap() does the sorting for shopOrderReplyValue() too, and
 * shopLoadFailOf() later maps what was caught to a ShopLoadFail. A switched-off shop has its own
 * exception type, so handlers need not compare keys for it.
 */
#include "services/shop/order/shop_order_failure.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"

namespace zk {

// The base is initialised first, so it reads key before m_key moves it away.
ShopOrderFailure::ShopOrderFailure(QString key, QString message, Json args)
    : std::runtime_error(("ShopOrderFailure(" + key + ")").toStdString()),
      m_key(std::move(key)),
      m_message(std::move(message)),
      m_args(std::move(args)) {}

QString ShopOrderFailure::why() const { return shop_read::str(shop_read::at(m_args, "why")); }

Json ShopOrderFailure::argsOf(const Json& value) {
    if (!value.is_object()) return Json::object();
    const Json& args = shop_read::at(value, "args");
    return args.is_object() ? args : value;
}

const Json& shopOrderReplyMap(const Result& result) {
    // Static because a reference to it is returned.
    static const Json kEmpty = Json::object();
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (result.isSuccess()) {
        const std::optional<Json>& value = result.value();
        return value && value->is_object() ? *value : kEmpty;
    }
    throw ShopOrderFailure(result.key(), result.message(), ShopOrderFailure::argsOf(result.value().value_or(Json())));
}

// Returns a copy, which may outlive result.
Json shopOrderReplyValue(const Result& result) { return shopOrderReplyMap(result); }

ShopLoadFail shopLoadFailOf(const std::exception_ptr& error) {
    if (!error) return ShopLoadFail::none;
    try {
        std::rethrow_exception(error);
    } catch (const ShopFeatureOffError&) {
        return ShopLoadFail::off;
    } catch (const ShopOrderFailure& e) {
        return e.key() == QLatin1String("shop.not_found") ? ShopLoadFail::notFound : ShopLoadFail::other;
    } catch (...) {
        return ShopLoadFail::other;
    }
}

}  // namespace zk
