/*
 * Sends the staff console's reads and builds the bodies of its reconciliation calls. The body
 * builders post nothing; their result is handed on by the caller, for instance through read.
 */
#include "repositories/money/balance/admin_balance_repository.h"


namespace zk {

QCoro::Task<Result> AdminBalanceRepository::assetList() {
    Result r = co_await post(QStringLiteral("/admin/balance/asset/list"), Json::object(), true);
    co_return r;
}

QCoro::Task<Result> AdminBalanceRepository::assetDetail(QString asset) {
    Json body = Json::object();
    body["asset"] = asset.toStdString();
    Result r = co_await post(QStringLiteral("/admin/balance/asset/get"), std::move(body), true);
    co_return r;
}

QCoro::Task<Result> AdminBalanceRepository::read(QString path, Json body, bool silent) {
    co_return co_await post(std::move(path), std::move(body), silent);
}

// A filter at its empty value is left out rather than sent: no day, state 2 and no cursor give
// {"state": 2}, so state 0 cannot be asked for explicitly.
Json AdminBalanceRepository::reconListBody(const QString& day, int state, const QString& cursor) {
    Json body = Json::object();
    if (!day.isEmpty()) body["day"] = toStd(day);
    if (state != 0) body["state"] = state;
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    return body;
}

Json AdminBalanceRepository::reconRunBody(const QString& day) {
    Json body = Json::object();
    if (!day.isEmpty()) body["day"] = toStd(day);
    return body;
}

}  // namespace zk
