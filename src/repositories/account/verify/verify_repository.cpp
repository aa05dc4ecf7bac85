#include "repositories/account/verify/verify_repository.h"

namespace zk {

QCoro::Task<Result> VerifyRepository::sendVerifyCode(QString path, Json body, bool silent) {
    co_return co_await post(std::move(path), std::move(body), silent);
}

}  // namespace zk
