// The staff's endpoints: the counts of work waiting in the admin consoles.
// Calls never throw.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminRepository : public BaseRepository {
public:
    explicit AdminRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // Kind → count of the known kinds (parseAdminPendingCounts); a success
    // always has a value. Silent unless asked: a badge refresh tells nobody.
    QCoro::Task<Reply<QMap<QString, int>>> pendingCounts(bool silent = true);
};

}  // namespace zk
