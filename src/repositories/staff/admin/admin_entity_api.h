// The legal-entity administration's reads: a user's entity lines and the
// entity policy in force. Both are silent (their pages show the failure in
// place) and never throw: a reply that cannot be read is a success without a
// value, which adminEntityErrorText names like any other failure.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"
#include "models/staff/admin/admin_entity_records.h"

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
};

// What a failed read shows: the server's message, else "msg_load_failed".
QString adminEntityErrorText(const Result& result);

}  // namespace zk
