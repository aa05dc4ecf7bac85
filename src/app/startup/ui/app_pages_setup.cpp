#include "app/startup/ui/app_pages_setup.h"

#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "app/startup/splash_controller.h"
#include "app/startup/ui/splash_view.h"
#include "app/ui/feature_off_view.h"
#include "app/ui/unavailable_page.h"
#include "features/authenticator/ui/register_authenticator_page.h"
#include "features/device_security/ui/register_device_info_page.h"
#include "layout/guide_layout_controller.h"
#include "layout/main_layout_controller.h"
#include "layout/root_layout_controller.h"
#include "layout/ui/guide_layout_view.h"
#include "layout/ui/home_layout_view.h"
#include "layout/ui/main_layout_view.h"
#include "layout/ui/pay_layout_view.h"
#include "layout/ui/root_layout_view.h"

namespace zk {

namespace app_pages_setup_detail {
// A page whose view shows the controller its route registered.
template <typename View, typename Controller>
PageSpec shellPage(DepMode mode = DepMode::lazy) {
    PageSpec spec;
    spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new View(find<Controller>(), parent);
    };
    spec.bindings.push_back(bindController<Controller>([] { return std::make_unique<Controller>(); }, mode));
    return spec;
}
}  // namespace app_pages_setup_detail

void registerFoundationPages(SplashDeps splash) {
    using namespace app_pages_setup_detail;
    AppPages::setFallbackPage(&UnavailablePage::build);
    AppPages::setPage(RouteId::root, shellPage<RootLayoutView, RootLayoutController>());
    AppPages::setPage(RouteId::guide, shellPage<GuideLayoutView, GuideLayoutController>());
    AppPages::setPage(RouteId::home, shellPage<HomeLayoutView, HomeLayoutController>());
    AppPages::setPage(RouteId::pay, shellPage<PayLayoutView, PayLayoutController>());
    AppPages::setPage(RouteId::main, shellPage<MainLayoutView, MainLayoutController>());
    PageSpec splashPage;
    splashPage.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new SplashView(find<SplashController>(), parent);
    };
    splashPage.bindings.push_back(bindController<SplashController>(
        [splash] { return std::make_unique<SplashController>(splash); }, DepMode::put));
    AppPages::setPage(RouteId::splash, std::move(splashPage));
    PageSpec featureOff;
    featureOff.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new FeatureOffView(page.param(QStringLiteral("why")), parent);
    };
    AppPages::setPage(RouteId::featureOff, std::move(featureOff));
    registerAuthenticatorPage();
    registerDeviceInfoPage();
}

}  // namespace zk
