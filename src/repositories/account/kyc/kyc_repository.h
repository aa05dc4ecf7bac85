// The identity-verification endpoints.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/result.h"
#include "models/account/kyc/kyc_info.h"

#include <qcoro/qcorotask.h>

namespace zk {

class KycRepository : public BaseRepository {
public:
    explicit KycRepository(HttpProvider* provider);

    // Silent. No value unless the reply value is a map the record reader
    // accepts; a success without one is turned into a failure.
    QCoro::Task<Reply<KycInfo>> getKyc();
    // Silent; the map of document fields.
    QCoro::Task<Result> saveDoc(Json fields);
    QCoro::Task<Result> commit();
    QCoro::Task<Result> discard();
};

}  // namespace zk
