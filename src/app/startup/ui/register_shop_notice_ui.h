// The shop notice pages over the shop's notice client and the memory cache:
// "/shop/bcast" and the openers of the category list and the preferences.
#pragma once

#include "features/shop/shell/ui/register_shop_notice_pages.h"

namespace zk {

class ShopServices;
class TranslateService;
struct TimeSource;

// Without the shop, nothing. Before the route tree is first read.
ShopNoticePages registerShopNoticeUi(ShopServices* shop, TranslateService* translate, const TimeSource* time);

}  // namespace zk
