// The staff balance console's reads below "/admin/balance/": reconciliation
// rows and runs and one account's ledger. Reads are silent by default (the
// console shows their failures inline). Writes go through the staff step-up
// runner with the bodies built here. The transport signs the staff paths.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminBalanceRepository : public BaseRepository {
public:
    using BaseRepository::BaseRepository;

    // Any staff read of the console; never throws.
    QCoro::Task<Result> read(QString path, Json body, bool silent = true);

    // The staff asset list ("/admin/balance/asset/list") and one asset's
    // configuration ("/admin/balance/asset/get"), both silent.
    QCoro::Task<Result> assetList();
    QCoro::Task<Result> assetDetail(QString asset);

    // "day" when not empty, "state" when not 0, "cursor" when not empty.
    static Json reconListBody(const QString& day, int state, const QString& cursor);
    // Empty without a day: the server picks the day.
    static Json reconRunBody(const QString& day);
};

}  // namespace zk
