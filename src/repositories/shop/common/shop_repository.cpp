/*
 * Posts a shop call through the base repository once withHostPlatform has prepared the body.
 */
#include "repositories/shop/common/shop_repository.h"

#include "platform/host_facts.h"

namespace zk {

QCoro::Task<Result> ShopRepository::call(QString path, Json body, bool silent) {
    co_return co_await post(std::move(path), withHostPlatform(body), silent);
}

}  // namespace zk
