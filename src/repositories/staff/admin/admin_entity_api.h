// The legal-entity administration's reads: a user's entity lines and the
// entity policy in force, which never throw (a reply that cannot be read is a
// success without a value, which adminEntityErrorText names like any other
// failure); and the review's submission and documents, which throw, so the
// review view tells a changed submission from a broken reply. All are silent:
// their pages show the failure in place.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"
#include "models/staff/admin/admin_entity_detail.h"
#include "models/staff/admin/admin_entity_records.h"
#include "repositories/staff/admin/admin_review_error.h"

#include <QByteArray>

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminEntityApi : public BaseRepository {
public:
    explicit AdminEntityApi(HttpProvider* provider) : BaseRepository(provider) {}

    // "/admin/entity/of" with {"sn"}.
    QCoro::Task<Reply<AdminEntityOf>> of(QString sn);
    // "/admin/entity/config/get" with {}.
    QCoro::Task<Reply<AdminEntityConfig>> config();
    // "/admin/entity/detail" with {"instid"}. Throws AdminEntityError for a
    // failed call, AdminEntityFormatError for a reply that does not read or
    // names another instance ("admin_entity.instid_mismatch").
    QCoro::Task<AdminEntityDetail> detail(QString instid);
    // "/admin/entity/file" with {"token"}: the first blob, in a buffer of its
    // own. Throws AdminEntityError unless the call succeeded with bytes.
    QCoro::Task<QByteArray> file(QString token);
};

// What a failed read shows: the server's message, else "msg_load_failed".
QString adminEntityErrorText(const Result& result);

}  // namespace zk
