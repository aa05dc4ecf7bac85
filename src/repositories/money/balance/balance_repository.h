// The balance server's transport: every call below "/balance/" is a POST of a
// plain body map. The client of those calls is BalanceApi (services/money/balance/),
// whose default posting goes through here.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"

#include <qcoro/qcorotask.h>

namespace zk {

class BalanceRepository : public BaseRepository {
public:
    using BaseRepository::BaseRepository;

    // Never throws; a transport failure is a failed Result.
    QCoro::Task<Result> postBody(QString path, Json body, bool silent);
};

}  // namespace zk
