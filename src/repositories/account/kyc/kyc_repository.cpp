/*
 * Loads and changes the identity-verification record. getKyc and saveDoc are silent, while commit
 * and discard leave the silent flag at its default.
 */
#include "repositories/account/kyc/kyc_repository.h"

#include "core/net/http_provider.h"
#include "models/common/json_read.h"

#include <QDebug>

namespace zk {

KycRepository::KycRepository(HttpProvider* provider) : BaseRepository(provider) {}

namespace kyc_repository_detail {

std::optional<KycInfo> readKyc(const std::optional<Json>& value) {
    std::optional<KycInfo> out;
    if (!value || !value->is_object()) return out;
    try {
        // If the reader throws, the assignment never happens and out stays empty. The reason goes
        // to the log only; the caller sees just a missing record.
        out = KycInfo::fromJson(*value);
    } catch (const ModelTypeError& e) {
        qWarning() << "kyc: record refused:" << e.what();
    }
    return out;
}

}  // namespace kyc_repository_detail

QCoro::Task<Reply<KycInfo>> KycRepository::getKyc() {
    Result r = co_await post(QStringLiteral("/user/get-kyc"), std::nullopt, true);
    // After the check below, a caller gets either a record or a failure. A call that had already
    // failed keeps its own Result, because only successes are replaced.
    Reply<KycInfo> reply = Reply<KycInfo>::of(std::move(r), &kyc_repository_detail::readKyc);
    // A record the reader refuses is a failed load, not a success without a record.
    if (reply.result.isSuccess() && !reply.ok()) reply.result = Result::fromError({});
    co_return reply;
}

QCoro::Task<Result> KycRepository::saveDoc(Json fields) {
    return post(QStringLiteral("/user/kyc-save-doc"), std::move(fields), true);
}

QCoro::Task<Result> KycRepository::commit() { return post(QStringLiteral("/user/kyc-commit")); }

QCoro::Task<Result> KycRepository::discard() { return post(QStringLiteral("/user/kyc-discard")); }

}  // namespace zk
