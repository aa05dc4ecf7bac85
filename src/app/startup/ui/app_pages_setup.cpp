#include "app/startup/ui/app_pages_setup.h"

#include "app/startup/ui/register_im_ui.h"

#include "routing/app_pages.h"
#include "routing/guards.h"
#include "routing/route_binding.h"
#include "app/startup/splash_controller.h"
#include "app/startup/ui/splash_view.h"
#include "app/ui/feature_off_view.h"
#include "app/ui/unavailable_page.h"
#include "features/home/web/ui/web_page_view.h"
#include "app/startup/ui/register_diag_ui.h"
#include "features/home/guest/ui/guest_shell_view.h"
#include "app/startup/ui/register_settings_ui.h"
#include "app/startup/ui/register_syspages_ui.h"
#include "app/startup/ui/register_signin_ui.h"
#include "layout/guide_layout_controller.h"
#include "layout/im_layout_controller.h"
#include "layout/main_layout_controller.h"
#include "layout/root_layout_controller.h"
#include "layout/ui/guide_layout_view.h"
#include "layout/ui/home_layout_view.h"
#include "layout/ui/im_layout_view.h"
#include "layout/ui/main_layout_view.h"
#include "layout/ui/pay_layout_view.h"
#include "layout/ui/root_layout_view.h"
#include "layout/ui/shell_parts.h"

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

// The "/main" shell, its controller held in slot for the pages inside it.
PageSpec mainPage(ShellSlot* slot) {
    PageSpec spec;
    spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new MainLayoutView(find<MainLayoutController>(), parent);
    };
    spec.bindings.push_back(
        bindController<MainLayoutController>([slot] { return slot->make<MainLayoutController>(); }));
    return spec;
}

// parts: what other areas put into the shells, read as they stand when a shell is built.
PageSpec guidePage(const ShellParts* parts, ShellSlot* slot, GuideLoginGate* loginGate) {
    PageSpec spec;
    spec.page = [parts](const RoutePage&, QWidget* parent) -> QWidget* {
        return new GuideLayoutView(find<GuideLayoutController>(), parts->myQrCode, parent);
    };
    // The app lock a guest start put off runs once a sign-in page is ready.
    spec.bindings.push_back(bindController<GuideLayoutController>(
        [parts, slot, loginGate] { return slot->make<GuideLayoutController>(parts->accountField, loginGate); },
        DepMode::lazy));
    return spec;
}

PageSpec homePage(const ShellParts* parts) {
    PageSpec spec;
    spec.bindings.push_back(
        bindController<HomeLayoutController>([] { return std::make_unique<HomeLayoutController>(); }));
    spec.page = [parts](const RoutePage&, QWidget* parent) -> QWidget* {
        return new HomeLayoutView(find<HomeLayoutController>(), parts->home, parts->myQrCode, parent);
    };
    return spec;
}

PageSpec payPage(const ShellParts* parts, ShellSlot* slot) {
    PageSpec spec;
    spec.bindings.push_back(
        bindController<PayLayoutController>([slot] {
            // The bar's back reopens the route the root's tracker saw before.
            return slot->make<PayLayoutController>(&AppPages::routeTracker().previous());
        }));
    spec.page = [parts](const RoutePage&, QWidget* parent) -> QWidget* {
        return new PayLayoutView(find<PayLayoutController>(), parts->pay, parent);
    };
    return spec;
}

// The "/im" shell, its controller held in slot for the IM pages inside it.
PageSpec imPage(const ShellParts* parts, ShellSlot* slot) {
    PageSpec spec;
    spec.bindings.push_back(
        bindController<ImLayoutController>([slot] { return slot->make<ImLayoutController>(); }));
    spec.page = [parts](const RoutePage&, QWidget* parent) -> QWidget* {
        return new ImLayoutView(find<ImLayoutController>(), parts->im, parent);
    };
    return spec;
}
}  // namespace app_pages_setup_detail

void registerFoundationPages(SplashDeps splash, const ShellParts& shellParts, ShellSlots& shells, SigninUiDeps signin) {
    using namespace app_pages_setup_detail;
    const ShellSlots* slots = &shells;
    AppPages::setFallbackPage(
        [slots](const RoutePage& page, QWidget* parent) { return UnavailablePage::build(page, parent, slots); });
    AppPages::setPage(RouteId::root, shellPage<RootLayoutView, RootLayoutController>());
    AppPages::setPage(RouteId::guide, guidePage(&shellParts, &shells.guide, signin.loginGate));
    AppPages::setPage(RouteId::home, homePage(&shellParts));
    AppPages::setPage(RouteId::pay, payPage(&shellParts, &shells.pay));
    AppPages::setPage(RouteId::main, mainPage(&shells.main));
    AppPages::setPage(RouteId::im, imPage(&shellParts, &shells.im));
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
    // The sign-in and wallet login pages; the login page offers the guest shell below its buttons.
    signin.guideShell = &shells.guide;
    registerSigninPages(signin, [](QWidget* parent) -> QWidget* { return new GuestBrowseButton(parent); });
}

}  // namespace zk
