// The poster of the buyer's order and checkout payment calls. The paths of
// actions the buyer just took let the transport toast the reply; every other
// path goes silent and its page shows the failure. Every body carries the
// host's "platform".
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"

#include <QStringList>

namespace zk {

class ShopOrderRepository : public BaseRepository {
public:
    explicit ShopOrderRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // quiet: silent whatever the path.
    QCoro::Task<Result> call(QString path, Json body, bool quiet = false);

    static const QStringList& toastPaths();
};

}  // namespace zk
