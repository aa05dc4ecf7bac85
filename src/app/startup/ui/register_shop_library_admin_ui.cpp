#include "app/startup/ui/register_shop_library_admin_ui.h"

#include "features/staff/shop_library/ui/register_shop_library_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/media/shop_media_signer.h"
#include "services/staff/shop_admin/shop_library_client.h"

namespace zk {

namespace register_shop_library_admin_ui_detail {

// A free coroutine: its frame keeps the client alive across the wait.
QCoro::Task<Json> signVia(std::shared_ptr<ShopLibraryAdminApi> api, QString catalogid, QStringList keys) {
    co_return shopLibSignedJson(co_await api->catalogSign(std::move(catalogid), std::move(keys)));
}

}  // namespace register_shop_library_admin_ui_detail

void registerShopLibraryAdmin(ShopMediaSigner& signer, std::shared_ptr<ShopLibraryAdminApi> api) {
    if (!api) return;
    signer.setAdminCatalogSign([api](QString catalogid, QStringList keys) {
        return register_shop_library_admin_ui_detail::signVia(api, std::move(catalogid), std::move(keys));
    });
}

void registerShopLibraryAdminUi(ShopLibraryAdminUiDeps deps) {
    if (!deps.sysadmin) return;
    SysadminRepository* sysadmin = deps.sysadmin;
    const StepUpParts* stepUp = deps.stepUp;
    auto pages = std::make_shared<ShopLibraryPagesDeps>();
    // One client per visit; its writes ask through the staff step-up.
    pages->api = [sysadmin, stepUp] {
        return std::make_shared<ShopLibraryAdminApi>(
            shopLibraryAdminApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    pages->pages = deps.pages;
    pages->dicts = deps.dicts;
    if (ShopServices* shop = deps.shop) pages->mediaPorts = [shop] { return shop->mediaPorts(); };
    registerShopLibraryPages(std::move(pages));
    if (!deps.shop) return;
    // Signing is a read: the shared client never needs the step-up dialog.
    registerShopLibraryAdmin(deps.shop->mediaSigner(),
                             std::make_shared<ShopLibraryAdminApi>(shopLibraryAdminApiOver(sysadmin, nullptr)));
}

}  // namespace zk
