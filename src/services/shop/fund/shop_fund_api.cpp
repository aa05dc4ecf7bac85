/*
 * Builds the request bodies for a store's funds and statistics, posts them and turns the replies
 * into records. The reading calls share read(), which throws for a failure and returns the bare
 * value for the record type to parse. requestExport() takes the other path, through m_stepUp, and
 * returns its outcome as a value. over() ties both paths to the same repository.
 */
#include "services/shop/fund/shop_fund_api.h"

#include "services/shop/pay/shop_pay_api.h"

#include "models/shop/common/shop_query.h"
#include "repositories/shop/common/shop_repository.h"
#include "services/account/step_up/step_up_entry.h"

#include <QUrl>

namespace zk {

namespace shop_fund_api_detail {

const QString kExportGet = QStringLiteral("/shop/m/fund/export/get");

}  // namespace shop_fund_api_detail

ShopFundApi ShopFundApi::over(ShopRepository* repository, std::function<StepUpVerifier*()> verifier) {
    // The lambda holds the bare pointer, so the repository has to outlive the client and any
    // request still running.
    Post post = [repository](QString path, Json body, bool silent) {
        return repository->call(std::move(path), std::move(body), silent);
    };
    // post is used by both arguments and therefore not moved: their order of evaluation is not
    // fixed, and a move in one could empty it for the other.
    return ShopFundApi(post, ShopPayApi::defaultStepUp(post, std::move(verifier)));
}

Json ShopFundApi::storeBody(const QString& merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    return body;
}

Json ShopFundApi::statementsBody(const QString& merchantid, const QString& from, bool monthly, const QString& to) {
    Json body = storeBody(merchantid);
    // The flag sets only the period; from and to are sent as given, so the caller has to pair
    // monthly with texts such as "M2023-04".
    body["period"] = monthly ? "M" : "D";
    body["from"] = toStd(from);
    body["to"] = toStd(to);
    return body;
}

Json ShopFundApi::settlesBody(const QString& merchantid, const QString& cursor) {
    Json body = storeBody(merchantid);
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    return body;
}

Json ShopFundApi::exportBody(const QString& merchantid, const QDate& from, qint64 kind, const QDate& to) {
    Json body = storeBody(merchantid);
    body["kind"] = kind;
    // The dates are turned into text here, whereas statsBody() takes finished texts such as those
    // of shopStatsSpan().
    body["from"] = toStd(adminShopUtcDay(from));
    body["to"] = toStd(adminShopUtcDay(to));
    return body;
}

Json ShopFundApi::exportGetBody(const QString& merchantid, const QString& exportid) {
    Json body = storeBody(merchantid);
    body["exportid"] = toStd(exportid);
    return body;
}

Json ShopFundApi::statsBody(const QString& merchantid, const QString& from, const QString& to) {
    Json body = storeBody(merchantid);
    body["from"] = toStd(from);
    body["to"] = toStd(to);
    return body;
}

QCoro::Task<Json> ShopFundApi::read(QString path, Json body, bool silent) {
    auto sending = m_post(std::move(path), std::move(body), silent);
    Result r = co_await sending;
    // Whatever its state: a switched-off shop is never an ordinary answer.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    // Key and message both travel in the exception, so the caller can still choose what to show.
    if (!r.isSuccess()) throw ShopFundFailure(r.key(), r.message());
    // A success without a value comes back as null rather than an empty object, so the record
    // readers get null in that case.
    co_return r.value().value_or(Json());
}

QCoro::Task<ShopFundSummary> ShopFundApi::summary(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/m/fund/summary"), storeBody(merchantid));
    // A failure is thrown out of this await, so fromJson() sees only the value of a successful
    // reply. The other reads below work the same way.
    const Json value = co_await reading;
    co_return ShopFundSummary::fromJson(value);
}

QCoro::Task<ShopFundStatements> ShopFundApi::statements(QString merchantid, QString from, bool monthly, QString to) {
    auto reading = read(QStringLiteral("/shop/m/fund/statements"), statementsBody(merchantid, from, monthly, to));
    const Json value = co_await reading;
    co_return ShopFundStatements::fromJson(value);
}

QCoro::Task<ShopFundPage<ShopFundSettle>> ShopFundApi::settles(QString merchantid, QString cursor) {
    auto reading = read(QStringLiteral("/shop/m/fund/settles"), settlesBody(merchantid, cursor));
    const Json value = co_await reading;
    // The page type is told how to read one row through the function passed in.
    co_return ShopFundPage<ShopFundSettle>::fromJson(value, &ShopFundSettle::fromJson);
}

QCoro::Task<QList<ShopFundExport>> ShopFundApi::exports(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/m/fund/exports"), storeBody(merchantid));
    const Json value = co_await reading;
    co_return shopFundItems<ShopFundExport>(value, &ShopFundExport::fromJson);
}

QCoro::Task<std::optional<Result>> ShopFundApi::requestExport(QString merchantid, QDate from, qint64 kind, QDate to) {
    // Without a step-up function nothing is posted, and the caller gets the same none as when the
    // user left the dialog.
    if (!m_stepUp) co_return std::nullopt;
    auto run = m_stepUp(QStringLiteral("/shop/m/fund/export"), exportBody(merchantid, from, kind, to));
    // A failed Result is passed on as it came, "feature.off" included, with none of the checks
    // read() makes.
    co_return co_await run;
}

QCoro::Task<QString> ShopFundApi::exportUrl(QString merchantid, QString exportid) {
    // The one read whose failures the transport may toast.
    auto reading = read(shop_fund_api_detail::kExportGet, exportGetBody(merchantid, exportid), false);
    const Json value = co_await reading;
    const QString url = ShopFundRead::text(ShopFundRead::at(ShopFundRead::map(value), "url"));
    // Strict mode refuses a malformed link where the default mode would try to repair it.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty())
        throw ShopFundFailure(QStringLiteral("shop.not_found"), QString());
    // Returns the server's own text, not a form rewritten by QUrl.
    co_return url;
}

QCoro::Task<ShopStats> ShopFundApi::stats(QString merchantid, QString from, QString to) {
    auto reading = read(QStringLiteral("/shop/m/stats"), statsBody(merchantid, from, to));
    const Json value = co_await reading;
    co_return ShopStats::of(value);
}

}  // namespace zk
