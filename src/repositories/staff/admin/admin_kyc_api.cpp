/*
 * Posts the two review reads and turns each Result into a parsed record or bytes.
 */
#include "repositories/staff/admin/admin_kyc_api.h"

namespace zk {

QCoro::Task<AdminKycDetail> AdminKycApi::detail(QString instid) {
    Json body{{"instid", instid.toStdString()}};
    const Result r = co_await post(QStringLiteral("/admin/kyc/detail"), std::move(body), true);
    if (!r.isSuccess()) throw AdminKycError(r);
    AdminKycDetail d = AdminKycDetail::fromJson(r.value().value_or(Json()));
    co_return d;
}

QCoro::Task<QByteArray> AdminKycApi::file(QString token) {
    Json body{{"token", token.toStdString()}};
    const Result r = co_await post(QStringLiteral("/admin/kyc/file"), std::move(body), true);
    QByteArray bytes = adminReviewFileBytes(r);
    // Empty covers a failed call as well as a success without bytes, so isSuccess() needs no test
    // here.
    if (bytes.isEmpty()) throw AdminKycError(r);
    co_return bytes;
}

}  // namespace zk
