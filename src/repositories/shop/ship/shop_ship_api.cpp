/*
 * Lists, saves and deletes shipping templates and prices a basket, all through one post function.
 * list and simulate share read, which throws on a failure, so their parsers see only a success;
 * save and remove post directly and return the Result for the caller to test. A delete sends the
 * version of the template it is given, so that template should be the one last listed.
 */
#include "repositories/shop/ship/shop_ship_api.h"

#include "core/snackbar_util.h"
#include "models/shop/common/shop_query.h"
#include "repositories/shop/common/shop_repository.h"

namespace zk {

namespace shop_ship_api_detail {

void showByToastRule(const Result& r) {
    if (shouldToast(r)) SnackbarUtil::show(r);
}

}  // namespace shop_ship_api_detail

// An empty show is replaced by the default, so save can call it without a test.
ShopShipApi::ShopShipApi(Post post, Show show)
    : m_post(std::move(post)), m_show(show ? std::move(show) : Show(&shop_ship_api_detail::showByToastRule)) {}

ShopShipApi ShopShipApi::over(ShopRepository* repository, Show show) {
    return ShopShipApi([repository](QString path, Json body,
                                    bool silent) { return repository->call(std::move(path), std::move(body), silent); },
                       std::move(show));
}

Json ShopShipApi::listBody(const QString& merchantid) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    return j;
}

Json ShopShipApi::deleteBody(const QString& merchantid, const ShopShipTpl& tpl) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["tplid"] = toStd(tpl.tplid);
    j["version"] = toStd(tpl.version);
    return j;
}

QCoro::Task<Json> ShopShipApi::read(QString path, Json body) {
    auto posting = m_post(std::move(path), std::move(body), true);
    Result r = co_await posting;
    // Before the success test: a switched-off shop is never an ordinary failure.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    // A success without a value reaches the parser as null.
    co_return r.value().value_or(Json());
}

QCoro::Task<ShopShipTplList> ShopShipApi::list(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/shiptpl/list"), listBody(merchantid));
    const Json value = co_await reading;
    co_return ShopShipTplList::fromJson(value);
}

QCoro::Task<Result> ShopShipApi::save(QString merchantid, ShopShipTpl tpl) {
    // Copied into the coroutine before the await, so showing the failure afterwards does not read
    // the client.
    const Show show = m_show;
    // Silent, so that the test below decides alone what is shown: a conflict is only returned,
    // another failure is shown and returned.
    auto posting = m_post(QStringLiteral("/shop/shiptpl/save"), tpl.toJson(merchantid), true);
    Result r = co_await posting;
    // The editor resolves a newer version itself and says so.
    if (!r.isSuccess() && r.key() != QLatin1String("shop.conflict")) show(r);
    co_return r;
}

QCoro::Task<Result> ShopShipApi::remove(QString merchantid, ShopShipTpl tpl) {
    // Loud, since nothing here tests the key; a conflict is handled like other failures.
    auto posting = m_post(QStringLiteral("/shop/shiptpl/delete"), deleteBody(merchantid, tpl), false);
    co_return co_await posting;
}

QCoro::Task<ShopShipSimResult> ShopShipApi::simulate(QString merchantid, int delivery, QList<ShopShipSimLine> lines,
                                                     Json dest) {
    auto reading = read(QStringLiteral("/shop/ship/simulate"), shopShipSimBody(merchantid, delivery, lines, dest));
    const Json value = co_await reading;
    co_return ShopShipSimResult::fromJson(value);
}

}  // namespace zk
