/*
 * Moves the points rules to and from the server over two injected functions, either of which may
 * be empty. The read awaits m_post and throws on failure, while the save hands its body to
 * m_stepUp and returns whatever outcome that gives.
 */
#include "services/shop/pay/shop_points_api.h"

#include "core/net/base_repository.h"

namespace zk {

namespace shop_points_api_detail {

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<Result> postVia(BaseRepository* repository, QString path, Json body, bool silent) {
    // A null repository answers a default Result and posts nothing.
    if (!repository) co_return Result();
    co_return co_await repository->post(std::move(path), std::move(body), silent);
}

}  // namespace shop_points_api_detail

ShopPointsApi::Post ShopPointsApi::httpPost(BaseRepository* repository) {
    return [repository](QString path, Json body, bool silent) {
        return shop_points_api_detail::postVia(repository, std::move(path), std::move(body), silent);
    };
}

QStringList ShopPointsApi::failKeys() {
    return {QStringLiteral("shop.conflict"), QStringLiteral("shop.bad_points_rule")};
}

Json ShopPointsApi::saveBody(const QList<ShopPointsRule>& rules, const QString& version) {
    // Starting from an array makes an empty rule list travel as [] and not as null.
    Json list = Json::array();
    for (const ShopPointsRule& r : rules) list.push_back(r.toJson());
    Json body = Json::object();
    body["rules"] = std::move(list);
    body["version"] = toStd(version);
    return body;
}

QCoro::Task<ShopPointsRules> ShopPointsApi::get() {
    if (!m_post) throw LoadFailError(Result());
    auto sending = m_post(QStringLiteral("/admin/shop/points/get"), Json::object(), true);
    const Result r = co_await sending;
    if (!r.isSuccess()) throw LoadFailError(r);
    // A success without a value reaches fromJson as a null Json.
    co_return ShopPointsRules::fromJson(r.value().value_or(Json()));
}

QCoro::Task<WriteOutcome<Json>> ShopPointsApi::save(QList<ShopPointsRule> rules, QString version) {
    // Without a runner nothing is sent, and the caller sees a save that was left.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    auto run = m_stepUp(QStringLiteral("/admin/shop/points/save"), saveBody(rules, version), failKeys());
    co_return co_await run;
}

}  // namespace zk
