// Store cloning at start-up: the wizard with its pick page, overwrite sheet
// and template picker, the job page (also the route "/shop/clone_job", which
// the "shop_clone" push message opens), its report and the job list, over one
// clone client whose abandon goes through the user's step-up; the console's
// clone card and the storefront store page's clone button. Keeps the pages'
// bag with the app's extensions.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopClonePages;
struct ShopStorefrontParts;
struct StepUpParts;
struct TimeSource;
class AppLifecycle;
class ShopServices;

struct ShopCloneUiDeps {
    ShopServices* shop = nullptr;
    const TimeSource* time = nullptr;
    AppLifecycle* lifecycle = nullptr;          // the job page polls only while the app is in front
    const StepUpParts* stepUp = nullptr;        // its verifier, read when an abandon runs (it comes later)
    ShopStorefrontParts* storefront = nullptr;  // gets the store page's clone button
};

ShopClonePages& registerShopCloneUi(AppExtensions& extensions, ShopCloneUiDeps deps);

}  // namespace zk
