/*
 * Posts the system-message list request without a body and the read with the caller's body
 * unchanged.
 */
#include "repositories/chat/sys_msg/sys_msg_repository.h"

namespace zk {

QCoro::Task<Result> SysMsgRepository::list() { co_return co_await post(QStringLiteral("/msg/system/list")); }

QCoro::Task<Result> SysMsgRepository::read(Json body) {
    co_return co_await post(QStringLiteral("/msg/system/read"), std::move(body));
}

}  // namespace zk
