/*
 * Runs two deletions on the same course: ask through the callback with the item's display name,
 * end with false on a no, otherwise send one request and reduce its answer to a bool.
 */
#include "services/shop/resource/shop_res_delete.h"

#include "core/translator.h"
#include "repositories/shop/resource/shop_res_api.h"

namespace zk {

// Parameters come by value because the coroutine can outlive the caller's arguments; api is a bare
// pointer and must stay alive until the request is answered.
QCoro::Task<bool> shopResDeleteResource(ShopResConfirm confirm, ShopResApi* api, ShopManage manage,
                                        ShopResource resource, QString uiLang) {
    auto asking = confirm(tr(QStringLiteral("shopres_res_delete_title")), resource.display(uiLang, manage.lang),
                          tr(QStringLiteral("delete")));
    if (!co_await asking) co_return false;
    auto deleting = api->deleteResource(manage.merchantid, resource);
    const Result r = co_await deleting;
    // A state of 0 or below gives false.
    co_return r.state() >= 1;
}

QCoro::Task<bool> shopResDeleteGroup(ShopResConfirm confirm, ShopResApi* api, ShopManage manage, ShopResGroup group,
                                     QString uiLang) {
    auto asking = confirm(tr(QStringLiteral("shopres_group_delete_title")), group.display(uiLang, manage.lang),
                          tr(QStringLiteral("delete")));
    if (!co_await asking) co_return false;
    auto deleting = api->deleteGroup(manage.merchantid, group);
    const Result r = co_await deleting;
    co_return r.state() >= 1;
}

}  // namespace zk
