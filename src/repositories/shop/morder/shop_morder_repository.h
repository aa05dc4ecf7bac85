// The poster of the merchant order calls. The paths of actions a member of
// staff just took let the transport toast the reply; the reads, the pickup
// code and the claim screenshot go silent and their callers show failures.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"

#include <QStringList>

namespace zk {

class ShopMOrderRepository : public BaseRepository {
public:
    explicit ShopMOrderRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // The body goes as it is (its caller adds the platform).
    QCoro::Task<Result> call(QString path, Json body);

    static const QStringList& toastPaths();
};

}  // namespace zk
