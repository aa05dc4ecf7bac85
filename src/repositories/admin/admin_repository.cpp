#include "repositories/admin/admin_repository.h"

#include "models/admin/admin_pending_counts.h"

namespace zk {

namespace admin_repository_detail {

std::optional<QMap<QString, int>> readCounts(const std::optional<Json>& value) {
    return std::optional<QMap<QString, int>>(parseAdminPendingCounts(value.value_or(Json())));
}

}  // namespace admin_repository_detail

QCoro::Task<Reply<QMap<QString, int>>> AdminRepository::pendingCounts(bool silent) {
    Result r = co_await post(QStringLiteral("/admin/pending/counts"), Json::object(), silent);
    Reply<QMap<QString, int>> reply = Reply<QMap<QString, int>>::of(std::move(r), &admin_repository_detail::readCounts);
    co_return reply;
}

}  // namespace zk
