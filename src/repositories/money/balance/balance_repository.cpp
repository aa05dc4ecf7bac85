/*
 * Forwards a balance call's path, body and silent flag to post unchanged.
 */
#include "repositories/money/balance/balance_repository.h"

namespace zk {

QCoro::Task<Result> BalanceRepository::postBody(QString path, Json body, bool silent) {
    co_return co_await post(std::move(path), std::move(body), silent);
}

}  // namespace zk
