// The one client of the system-message endpoints: the list of the account's
// protected codes and the two-step read that reveals one. Answers are the
// transport's Result unchanged.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"

namespace zk {

class SysMsgRepository : public BaseRepository {
public:
    explicit SysMsgRepository(HttpProvider* provider) : BaseRepository(provider) {}

    QCoro::Task<Result> list();
    QCoro::Task<Result> read(Json body);
};

}  // namespace zk
