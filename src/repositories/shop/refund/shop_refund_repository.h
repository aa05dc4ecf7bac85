// The poster of the after-sale calls of both sides. The paths of steps the user
// just took let the transport toast a failed reply; the reads go silent and
// their page shows the failure. Every body carries the host's "platform".
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"

#include <QStringList>

namespace zk {

class ShopRefundRepository : public BaseRepository {
public:
    explicit ShopRefundRepository(HttpProvider* provider) : BaseRepository(provider) {}

    QCoro::Task<Result> call(QString path, Json body);

    static const QStringList& loudPaths();
};

}  // namespace zk
