/*
 * Posts the logout without a body and reduces the reply to a bool, so a refusal and a lost answer
 * look alike.
 */
#include "repositories/account/auth/auth_repository.h"

#include "core/net/http_provider.h"

namespace zk {

AuthRepository::AuthRepository(HttpProvider* provider) : BaseRepository(provider) {}

QCoro::Task<bool> AuthRepository::logout(bool silent) {
    auto call = post(QStringLiteral("/auth/logout"), std::nullopt, silent);
    const Result r = co_await call;
    co_return r.isSuccess();
}

}  // namespace zk
