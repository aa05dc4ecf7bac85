/*
 * Sends merchant order requests through the post function it was given and sorts the replies: raw
 * returns a success and throws on failure, and call reduces a success to its JSON object.
 */
#include "services/shop_morder/shop_morder_api.h"

#include "models/shop/shop_query.h"
#include "platform/host_facts.h"

namespace zk {

ShopMOrderFailure::ShopMOrderFailure(QString key, QString message, Json value)
    : std::runtime_error(("ShopMOrderFailure(" + key + ")").toStdString()),
      m_key(std::move(key)),
      m_message(std::move(message)),
      m_value(std::move(value)) {}

QCoro::Task<Result> ShopMOrderApi::raw(QString path, Json body) {
    auto post = m_post(std::move(path), withHostPlatform(body));
    Result result = co_await post;
    // Tested first so that a switched-off feature gets its own exception type, not
    // ShopMOrderFailure.
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (result.isSuccess()) co_return result;
    throw ShopMOrderFailure(result.key(), result.message(), result.value().value_or(Json()));
}

QCoro::Task<Json> ShopMOrderApi::call(QString path, Json body) {
    auto send = raw(std::move(path), std::move(body));
    const Result result = co_await send;
    const std::optional<Json>& value = result.value();
    // A success with a missing value, or one that is not an object, becomes an empty object.
    co_return value && value->is_object() ? *value : Json::object();
}

}  // namespace zk
