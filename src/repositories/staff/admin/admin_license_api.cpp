/*
 * Posts the two licence reads and gives back a parsed record or image bytes, with the Result kept
 * in the exception otherwise.
 */
#include "repositories/staff/admin/admin_license_api.h"

namespace zk {

QCoro::Task<AdminLicenseDetail> AdminLicenseApi::detail(QString instid) {
    Json body{{"instid", instid.toStdString()}};
    const Result r = co_await post(QStringLiteral("/admin/shop/license/detail"), std::move(body), true);
    if (!r.isSuccess()) throw AdminLicenseError(r);
    AdminLicenseDetail d = AdminLicenseDetail::fromJson(r.value().value_or(Json()));
    co_return d;
}

QCoro::Task<QByteArray> AdminLicenseApi::file(QString token) {
    Json body{{"token", token.toStdString()}};
    const Result r = co_await post(QStringLiteral("/admin/shop/license/file"), std::move(body), true);
    // The call also wipes the reply's blobs, so r serves only for its key and message afterwards.
    QByteArray bytes = adminReviewFileBytes(r);
    if (bytes.isEmpty()) throw AdminLicenseError(r);
    co_return bytes;
}

}  // namespace zk
