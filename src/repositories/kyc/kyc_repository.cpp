/*
 * Posts the steps of an identity check: reading the record, saving document fields, then
 * committing or discarding them.
 */
#include "repositories/kyc/kyc_repository.h"

#include "core/net/http_provider.h"

namespace zk {

KycRepository::KycRepository(HttpProvider* provider) : BaseRepository(provider) {}

namespace kyc_repository_detail {

// A missing value or one that is not an object gives none, so fromJson only ever sees an object.
std::optional<KycInfo> readKyc(const std::optional<Json>& value) {
    std::optional<KycInfo> out;
    if (value && value->is_object()) out = KycInfo::fromJson(*value);
    return out;
}

}  // namespace kyc_repository_detail

QCoro::Task<Reply<KycInfo>> KycRepository::getKyc() {
    Result r = co_await post(QStringLiteral("/user/get-kyc"), std::nullopt, true);
    Reply<KycInfo> reply = Reply<KycInfo>::of(std::move(r), &kyc_repository_detail::readKyc);
    co_return reply;
}

QCoro::Task<Result> KycRepository::saveDoc(Json fields) {
    return post(QStringLiteral("/user/kyc-save-doc"), std::move(fields), true);
}

// Like discard, sends neither a body nor a silent flag, so post's defaults apply, unlike saveDoc.
QCoro::Task<Result> KycRepository::commit() { return post(QStringLiteral("/user/kyc-commit")); }

QCoro::Task<Result> KycRepository::discard() { return post(QStringLiteral("/user/kyc-discard")); }

}  // namespace zk
