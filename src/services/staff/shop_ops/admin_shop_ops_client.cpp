#include "services/staff/shop_ops/admin_shop_ops_client.h"

#include "core/net/http_provider.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"

namespace zk {

namespace admin_shop_ops_client_detail {

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<std::optional<AdminShopOpsApi::BlobReply>> blobsVia(SysadminRepository* repository,
                                                                StepUpVerifier* verifier, QString path, Json body,
                                                                std::function<void(const Result&)> onFail) {
    std::optional<StaffBlobReply> reply =
        co_await runStepUpBlobs(repository, verifier, std::move(path), std::move(body), std::move(onFail));
    if (!reply) co_return std::nullopt;
    co_return AdminShopOpsApi::BlobReply{std::move(reply->blobs), std::move(reply->value)};
}

}  // namespace admin_shop_ops_client_detail

AdminShopOpsApi adminShopOpsApiOver(SysadminRepository* repository, StepUpVerifier* verifier) {
    auto blobs = [repository, verifier](QString path, Json body, std::function<void(const Result&)> onFail) {
        return admin_shop_ops_client_detail::blobsVia(repository, verifier, std::move(path), std::move(body),
                                                      std::move(onFail));
    };
    AdminShopOpsApi api(AdminShopOpsApi::httpPost(repository), staffStepUpWriteOver(repository, verifier),
                        std::move(blobs));
    if (HttpProvider* transport = repository ? repository->provider() : nullptr) api.setReaders(transport->readers());
    return api;
}

AdminShopDisputeApi adminShopDisputeApiOver(SysadminRepository* repository, StepUpVerifier* verifier) {
    // The judgement sheet says its refusals in the app's words.
    return AdminShopDisputeApi(AdminShopDisputeApi::httpPost(repository),
                               staffStepUpWriteOver(repository, verifier, StaffFailShown::byPage));
}

}  // namespace zk
