/*
 * Passes three app calls to the inherited post. The update check alone has its reply read into a
 * record; the other two hand the Result back as it came.
 */
#include "repositories/system/app/app_repository.h"

namespace zk {

namespace app_repository_detail {
std::optional<UpdateInfo> readUpdateInfo(const std::optional<Json>& value) {
    // fromMap would turn a non-map into a record of defaults, so it is refused here: a value of []
    // gives no UpdateInfo instead of one with mode "none".
    if (!value || !value->is_object()) return std::nullopt;
    return UpdateInfo::fromMap(*value);
}
}  // namespace app_repository_detail

QCoro::Task<Reply<UpdateInfo>> AppRepository::version(Json request) {
    Result r = co_await post(QStringLiteral("/app/version"), std::move(request));
    Reply<UpdateInfo> reply = Reply<UpdateInfo>::of(std::move(r), &app_repository_detail::readUpdateInfo);
    co_return reply;
}

QCoro::Task<Result> AppRepository::postErrorReports(Json reports) {
    Json body = Json::object();
    body["reports"] = std::move(reports);
    co_return co_await post(QStringLiteral("/feedback/error"), std::move(body), true);
}

QCoro::Task<Result> AppRepository::submitFeedback(Json feedback) {
    co_return co_await post(QStringLiteral("/feedback/submit"), std::move(feedback));
}

}  // namespace zk
