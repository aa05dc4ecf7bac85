/*
 * Turns the store console's calls into posts through an injected function, and their Results into
 * records, exceptions or a handed-back Result. The three reads share read(), which posts silently,
 * throws on failure and leaves the JSON to a model's parser; saveManage posts by itself and gives
 * failures to the injected Show. The only state is those two functions, both set at construction.
 */
#include "repositories/shop_manage/shop_manage_api.h"

#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "models/shop/shop_query.h"
#include "models/shop/shop_read.h"
#include "models/shop/shop_values.h"
#include "repositories/shop/shop_repository.h"

namespace zk {

namespace rd = shop_read;

namespace shop_manage_api_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json storeBody(const QString& merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    return body;
}

// A failure that shouldToast turns down stays unseen; the page still gets it as the Result
// saveManage returns.
void showByToastRule(const Result& r) {
    if (shouldToast(r)) SnackbarUtil::show(r);
}

}  // namespace shop_manage_api_detail

namespace d = shop_manage_api_detail;

// An empty show is replaced here, so saveManage can call m_show untested; calling an empty
// std::function throws.
ShopManageApi::ShopManageApi(Post post, Show show)
    : m_post(std::move(post)), m_show(show ? std::move(show) : Show(&d::showByToastRule)) {}

ShopManageApi ShopManageApi::over(ShopRepository* repository, Show show) {
    return ShopManageApi(
        [repository](QString path, Json body, bool silent) {
            return repository->call(std::move(path), std::move(body), silent);
        },
        std::move(show));
}

Json ShopManageApi::staffBody(const QString& merchantid, const QString& locationid) {
    Json body = d::storeBody(merchantid);
    // A refused id leaves the key out altogether, so the body then equals the one locations()
    // sends.
    if (shopIdOk(locationid)) body["locationid"] = toStd(locationid);
    return body;
}

QCoro::Task<Json> ShopManageApi::read(QString path, Json body) {
    auto sending = m_post(std::move(path), std::move(body), true);
    Result r = co_await sending;
    // Before the success test: a switched-off shop is never an ordinary failure.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    // A success without a value becomes a null Json, so the callers' parsers must cope with null.
    co_return r.value().value_or(Json());
}

QCoro::Task<QList<ShopLocation>> ShopManageApi::locations(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/location/list"), d::storeBody(merchantid));
    const Json value = co_await reading;
    co_return rd::listOf<ShopLocation>(rd::at(value, "locations"), &ShopLocation::fromJson);
}

QCoro::Task<ShopStaffList> ShopManageApi::staff(QString merchantid, QString locationid) {
    auto reading = read(QStringLiteral("/shop/staff/list"), staffBody(merchantid, locationid));
    const Json value = co_await reading;
    co_return ShopStaffList::fromJson(value);
}

QCoro::Task<ShopOpenCheck> ShopManageApi::openCheck() {
    auto reading = read(QStringLiteral("/shop/open/check"), Json::object());
    const Json value = co_await reading;
    co_return ShopOpenCheck::fromJson(value);
}

QCoro::Task<Result> ShopManageApi::saveManage(Json body) {
    // Silent, because m_show below does the showing; otherwise the transport could show the same
    // failure, or a conflict, as well.
    auto sending = m_post(QStringLiteral("/shop/manage/save"), std::move(body), true);
    Result r = co_await sending;
    // A conflict is the asking page's to resolve.
    if (r.state() < 1 && r.key() != QLatin1String("shop.conflict")) m_show(r);
    co_return r;
}

}  // namespace zk
