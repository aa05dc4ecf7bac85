// The identity-verification endpoints. A successful getKyc carries the record
// as its value (read it with KycInfo::fromJson).
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"

#include <qcoro/qcorotask.h>

namespace zk {

class KycRepository : public BaseRepository {
public:
    explicit KycRepository(HttpProvider* provider);

    // Silent.
    QCoro::Task<Result> getKyc();
    // Silent; the map of document fields.
    QCoro::Task<Result> saveDoc(Json fields);
    QCoro::Task<Result> commit();
    QCoro::Task<Result> discard();
};

}  // namespace zk
