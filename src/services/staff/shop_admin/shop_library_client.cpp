/*
 * Builds the library client from two callables over one repository: a post that goes through
 * postVia and a write made by staffStepUpWriteOver with the verifier. The post keeps only the raw
 * repository pointer.
 */
#include "services/staff/shop_admin/shop_library_client.h"

#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"

namespace zk {

namespace shop_library_client_detail {

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<Result> postVia(SysadminRepository* repository, QString path, Json body, bool silent) {
    // Without a repository the caller gets a default Result instead of a null dereference.
    if (!repository) co_return Result();
    co_return co_await repository->post(std::move(path), std::move(body), silent);
}

}  // namespace shop_library_client_detail

ShopLibraryAdminApi shopLibraryAdminApiOver(SysadminRepository* repository, StepUpVerifier* verifier) {
    auto post = [repository](QString path, Json body, bool silent) {
        return shop_library_client_detail::postVia(repository, std::move(path), std::move(body), silent);
    };
    return ShopLibraryAdminApi(std::move(post), staffStepUpWriteOver(repository, verifier));
}

Json shopLibSignedJson(const ShopLibraryAdminApi::Signed& signedUrls) {
    Json items = Json::array();
    // The map's value is a pair: the URL first, then the expiry.
    for (auto it = signedUrls.cbegin(); it != signedUrls.cend(); ++it)
        items.push_back(Json{{"key", toStd(it.key())}, {"url", toStd(it->first)}, {"exp_ms", it->second}});
    // A braced pair led by a string makes an object, so an empty map still gives "items" with an
    // empty array.
    return Json{{"items", std::move(items)}};
}

}  // namespace zk
