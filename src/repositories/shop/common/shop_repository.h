// The one poster of the shop's calls: every body is a map that carries the
// host's "platform", and calls are silent unless asked (the shop's pages show
// their own failures). Answers are the transport's Result unchanged.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"

namespace zk {

class ShopRepository : public BaseRepository {
public:
    explicit ShopRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // path below "/api/v1"; a body that is not a map goes as an empty one.
    QCoro::Task<Result> call(QString path, Json body = Json::object(), bool silent = true);
};

}  // namespace zk
