// The shop business-licence review's calls: the submission under review and the
// download of one of its images. Both are silent (the review view shows every
// failure in place) and throw: AdminLicenseError for a failed call or a file
// reply without bytes, AdminLicenseFormatError for a reply that does not read.
#pragma once

#include "core/net/base_repository.h"
#include "models/staff/admin/admin_license_detail.h"
#include "repositories/staff/admin/admin_review_error.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminLicenseApi : public BaseRepository {
public:
    explicit AdminLicenseApi(HttpProvider* provider) : BaseRepository(provider) {}

    // "/admin/shop/license/detail" with {"instid"}.
    QCoro::Task<AdminLicenseDetail> detail(QString instid);
    // "/admin/shop/license/file" with {"token"}: the first blob, in a buffer of its own.
    QCoro::Task<QByteArray> file(QString token);
};

}  // namespace zk
