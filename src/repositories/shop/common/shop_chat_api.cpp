/*
 * Sends the store-chat requests through one helper, call, which turns a failed Result into an
 * exception and otherwise hands back a JSON object. The public methods therefore only build a body
 * and pick fields out of the answer. Whether a failure is shown by the transport is decided from
 * the path alone.
 */
#include "repositories/shop/common/shop_chat_api.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_values.h"
#include "repositories/shop/common/shop_repository.h"

namespace zk {

namespace shop_chat_api_detail {

// Built outside the coroutines: g++ 12 cannot keep a braced JSON list alive across a suspension.
Json merchantBody(const QString& merchantid) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    return j;
}

// Accepts an id sent either as a string or as a number: "42" and 42 both give "42", because other
// types are dumped as JSON text. A missing key, a null or a map that is not an object gives an
// empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

}  // namespace shop_chat_api_detail

ShopChatApi ShopChatApi::over(ShopRepository* repository) {
    return ShopChatApi([repository](QString path, Json body, bool silent) {
        return repository->call(std::move(path), std::move(body), silent);
    });
}

bool ShopChatApi::quietFor(const QString& path) { return path == QLatin1String("/shop/chat/list"); }

QCoro::Task<Json> ShopChatApi::call(QString path, Json body) {
    // Must be worked out before path is moved into the post.
    const bool silent = quietFor(path);
    const Result r = co_await m_post(std::move(path), std::move(body), silent);
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopNoticeFailure(r.key());
    const std::optional<Json>& v = r.value();
    // Any other value is replaced by an empty object, so callers can look up keys without testing
    // the type.
    co_return v && v->is_object() ? *v : Json::object();
}

QCoro::Task<std::optional<ShopChatContact>> ShopChatApi::contact(QString merchantid) {
    namespace d = shop_chat_api_detail;
    const Json v = co_await call(QStringLiteral("/shop/contact"), d::merchantBody(merchantid));
    ShopChatContact c{d::text(v, "name"), d::text(v, "peer")};
    if (!shopCartIdOk(c.peer)) co_return std::nullopt;
    co_return c;
}

QCoro::Task<ShopChatList> ShopChatApi::list() {
    const Json v = co_await call(QStringLiteral("/shop/chat/list"), Json::object());
    co_return ShopChatList::fromJson(v);
}

QCoro::Task<> ShopChatApi::remove(QString merchantid) {
    // The answer is dropped; completing without an exception is the only sign of success.
    co_await call(QStringLiteral("/shop/chat/remove"), shop_chat_api_detail::merchantBody(merchantid));
}

}  // namespace zk
