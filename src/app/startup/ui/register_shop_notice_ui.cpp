#include "app/startup/ui/register_shop_notice_ui.h"

#include "services/shop/kit/shop_services.h"

namespace zk {

ShopNoticePages registerShopNoticeUi(ShopServices* shop, TranslateService* translate, const TimeSource* time) {
    if (!shop) return {};
    ShopNoticePagesDeps pages;
    pages.api = &shop->notices();
    pages.cache = shop->deps().resident;
    pages.translator = [translate] { return translate; };
    if (time) pages.time = *time;
    return registerShopNoticePages(std::move(pages));
}

}  // namespace zk
