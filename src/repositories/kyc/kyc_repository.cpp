#include "repositories/kyc/kyc_repository.h"

#include "core/net/http_provider.h"

namespace zk {

KycRepository::KycRepository(HttpProvider* provider) : BaseRepository(provider) {}

QCoro::Task<Result> KycRepository::getKyc() { return post(QStringLiteral("/user/get-kyc"), std::nullopt, true); }

QCoro::Task<Result> KycRepository::saveDoc(Json fields) {
    return post(QStringLiteral("/user/kyc-save-doc"), std::move(fields), true);
}

QCoro::Task<Result> KycRepository::commit() { return post(QStringLiteral("/user/kyc-commit")); }

QCoro::Task<Result> KycRepository::discard() { return post(QStringLiteral("/user/kyc-discard")); }

}  // namespace zk
