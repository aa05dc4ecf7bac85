// The shop's reviews: the product and store target types, the buyer order
// action "review" with its prepare step, the product page's review block and
// the store console's reviews row.
#pragma once

#include "app/startup/ui/register_ugc_review_ui.h"

#include <QString>

#include <functional>
#include <memory>

namespace zk {

struct AppExtensions;
class ShopReviewed;
class ShopServices;
struct ShopStorefrontParts;

struct ShopC15bDeps {
    ShopServices* shop = nullptr;
    std::function<QString()> accountSn;  // the signed-in account; its change forgets the reviewed state
    UgcReviewUiDeps review;
};

// After registerShopConsoleRows, before registerShopOrderActionsUi adopts the order points.
std::shared_ptr<ShopReviewed> registerShopC15b(AppExtensions& extensions, ShopStorefrontParts& storefront,
                                               ShopC15bDeps deps);

}  // namespace zk
