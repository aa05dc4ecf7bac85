// The identity-verification review's calls: the submission under review and the
// download of one of its images. Both are silent (the review view shows every
// failure in place) and throw: AdminKycError for a failed call or a file
// reply without bytes, AdminKycFormatError for a reply that does not read.
#pragma once

#include "core/net/base_repository.h"
#include "models/staff/admin/admin_kyc_detail.h"
#include "repositories/staff/admin/admin_review_error.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminKycApi : public BaseRepository {
public:
    explicit AdminKycApi(HttpProvider* provider) : BaseRepository(provider) {}

    // "/admin/kyc/detail" with {"instid"}.
    QCoro::Task<AdminKycDetail> detail(QString instid);
    // "/admin/kyc/file" with {"token"}: the first blob, in a buffer of its own.
    QCoro::Task<QByteArray> file(QString token);
};

}  // namespace zk
