/*
 * Wraps the notice endpoints: static helpers build the bodies, call posts them, and the public
 * methods parse the returned object. call chooses between a silent and a loud post by looking at
 * both the path and the body, then turns failures into exceptions. Since it hands back an object
 * in every other case, the parsing code treats a malformed reply like one with missing keys.
 */
#include "repositories/shop/common/shop_notice_api.h"

#include "models/shop/common/shop_query.h"
#include "repositories/shop/common/shop_repository.h"

#include <stdexcept>

namespace zk {

namespace shop_notice_api_detail {

Json idsOf(const QStringList& ids) {
    Json out = Json::array();
    for (const QString& id : ids) out.push_back(toStd(id));
    return out;
}

// Returns a reference into value, or to one shared null when the key is missing or value is not an
// object. Keep value alive while the result is in use; the callers hold it in a local for that
// reason.
const Json& at(const Json& value, const char* key) {
    static const Json none;
    if (!value.is_object()) return none;
    auto it = value.find(key);
    return it == value.end() ? none : *it;
}

ShopNoticePrefs prefsOf(const Json& value) {
    ShopNoticePrefs out;
    out.mute = shop_notice_read::strs(at(value, "mute"));
    out.mutableCats = shop_notice_read::strs(at(value, "mutable"));
    return out;
}

}  // namespace shop_notice_api_detail

ShopNoticeApi::ShopNoticeApi(Post post) : m_post(std::move(post)) {}

ShopNoticeApi::Post ShopNoticeApi::over(ShopRepository* repository) {
    return [repository](QString path, Json body, bool silent) {
        return repository->call(std::move(path), std::move(body), silent);
    };
}

// The body matters because one path serves both reading and saving the preferences: {} is quiet,
// {"set": {"mute": []}} is loud. Marking as read changes data as well but stays quiet.
bool ShopNoticeApi::quietFor(const QString& path, const Json& body) {
    if (path == QLatin1String("/shop/notice/delete")) return false;
    if (path == QLatin1String("/shop/notice/prefs") && body.is_object() && body.contains("set")) return false;
    return true;
}

Json ShopNoticeApi::listBody(const QString& cat, const QString& before) {
    Json body = Json::object();
    body["cat"] = toStd(cat);
    // Left out on the first page and not sent as an empty string.
    if (!before.isEmpty()) body["before"] = toStd(before);
    body["limit"] = kPageSize;
    return body;
}

// ids win when both are given: cat "order" with ids ["5"] sends only {"ids": ["5"]}, so the rest
// of the category is not addressed.
Json ShopNoticeApi::readBody(const QString& cat, const QStringList& ids) {
    if (cat.isEmpty() && ids.isEmpty()) throw std::invalid_argument("ShopNoticeApi.read 要给 cat 或 ids");
    Json body = Json::object();
    if (!ids.isEmpty()) {
        body["ids"] = shop_notice_api_detail::idsOf(ids);
    } else {
        body["cat"] = toStd(cat);
    }
    return body;
}

QCoro::Task<Json> ShopNoticeApi::call(QString path, Json body) {
    // Needs path and body intact, so it comes before both are moved into the post.
    const bool silent = quietFor(path, body);
    auto sending = m_post(std::move(path), std::move(body), silent);
    const Result r = co_await sending;
    // Tested before the general failure, which would otherwise turn it into a ShopNoticeFailure.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopNoticeFailure(r.key());
    if (r.value() && r.value()->is_object()) co_return *r.value();
    co_return Json::object();
}

QCoro::Task<QList<ShopNoticeCatDigest>> ShopNoticeApi::digest() {
    auto calling = call(QStringLiteral("/shop/notice/digest"), Json::object());
    const Json value = co_await calling;
    QList<ShopNoticeCatDigest> out;
    for (const Json& m : shop_notice_read::maps(shop_notice_api_detail::at(value, "cats"))) {
        out.append(ShopNoticeCatDigest::fromJson(m));
    }
    co_return out;
}

// before is the cursor for older pages; the returned next is what a caller passes in for the
// following one.
QCoro::Task<ShopNoticePage> ShopNoticeApi::list(QString cat, QString before) {
    auto calling = call(QStringLiteral("/shop/notice/list"), listBody(cat, before));
    const Json value = co_await calling;
    ShopNoticePage page;
    for (const Json& m : shop_notice_read::maps(shop_notice_api_detail::at(value, "items"))) {
        page.items.append(ShopNoticeItem::fromJson(m));
    }
    page.next = shop_notice_read::text(shop_notice_api_detail::at(value, "next"));
    co_return page;
}

QCoro::Task<ShopNoticeItem> ShopNoticeApi::get(QString noticeid) {
    Json body = Json::object();
    body["noticeid"] = toStd(noticeid);
    auto calling = call(QStringLiteral("/shop/notice/get"), std::move(body));
    const Json value = co_await calling;
    co_return ShopNoticeItem::fromJson(value);
}

QCoro::Task<Json> ShopNoticeApi::read(QString cat, QStringList ids) {
    // When both arguments are empty, readBody throws inside this coroutine, so the caller meets
    // the exception on awaiting the task, and nothing is posted.
    Json body = readBody(cat, ids);
    auto calling = call(QStringLiteral("/shop/notice/read"), std::move(body));
    co_return co_await calling;
}

QCoro::Task<Json> ShopNoticeApi::remove(QStringList ids) {
    Json body = Json::object();
    body["ids"] = shop_notice_api_detail::idsOf(ids);
    auto calling = call(QStringLiteral("/shop/notice/delete"), std::move(body));
    co_return co_await calling;
}

// An absent mute and an empty one differ: std::nullopt sends {} and only reads, while an empty
// list sends {"set": {"mute": []}} and saves a list with nothing muted. Both forms parse the
// answer the same way, so a save also returns preferences.
QCoro::Task<ShopNoticePrefs> ShopNoticeApi::prefs(std::optional<QStringList> mute) {
    Json body = Json::object();
    if (mute) {
        Json set = Json::object();
        set["mute"] = shop_notice_api_detail::idsOf(*mute);
        body["set"] = std::move(set);
    }
    auto calling = call(QStringLiteral("/shop/notice/prefs"), std::move(body));
    const Json value = co_await calling;
    co_return shop_notice_api_detail::prefsOf(value);
}

}  // namespace zk
