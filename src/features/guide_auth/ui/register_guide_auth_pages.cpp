#include "features/guide_auth/ui/register_guide_auth_pages.h"

#include "core/controller/base_binding.h"
#include "features/guide_auth/login_controller.h"
#include "features/guide_auth/registrar_controller.h"
#include "features/guide_auth/reset_password_controller.h"
#include "features/guide_auth/ui/login_view.h"
#include "features/guide_auth/ui/more_login_sheet.h"
#include "features/guide_auth/ui/registrar_view.h"
#include "features/guide_auth/ui/reset_password_view.h"
#include "core/uncaught_error.h"
#include "routing/app_pages.h"
#include "services/oauth/oauth_login_flow.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

namespace zk {

namespace register_guide_auth_pages_detail {

GuideAuthDeps pageDeps() {
    GuideAuthDeps deps;
    deps.badgeIcon = AppIcons::icon(AppIcon::verifiedUser, presentThemeColor().primary(), 24);
    deps.moreSheet = [] { return showMoreLoginSheet(defaultMoreLoginPorts()); };
    return deps;
}

// The sheet of the login page: a provider it answers runs the page's sign-in
// with that provider; the wallet answers go back to the page.
QCoro::Task<std::optional<QString>> moreThenOAuth(std::shared_ptr<OAuthLoginFlow> flow) {
    auto showing = showMoreLoginSheet(defaultMoreLoginPorts());
    std::optional<QString> answer = co_await showing;
    if (!answer || answer->isEmpty() || answer->startsWith(QLatin1String(LoginController::kWalletPrefix)))
        co_return answer;
    runDetached(flow->run(*answer), QStringLiteral("oauth sign-in"));
    co_return std::nullopt;
}

// The login page owns one sign-in flow with the system's hooks; it lives as
// long as the page's controller.
GuideAuthDeps loginDeps() {
    GuideAuthDeps deps = pageDeps();
    auto flow = std::make_shared<OAuthLoginFlow>();
    deps.moreSheet = [flow] { return moreThenOAuth(flow); };
    return deps;
}

template <typename Controller>
GuideAuthDeps depsFor() {
    if constexpr (std::is_same_v<Controller, LoginController>) return loginDeps();
    return pageDeps();
}

// One controller per visit, released with the route.
template <typename Controller>
RouteBinding binding() {
    return RouteBinding{[](const RoutePage&) {
        BaseBinding<Controller>([] { return std::make_unique<Controller>(depsFor<Controller>()); }, DepMode::create)
            .apply();
    }};
}

template <typename Controller, typename View>
PageSpec page() {
    PageSpec entry;
    entry.bindings.push_back(binding<Controller>());
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* { return new View(find<Controller>(), parent); };
    return entry;
}

}  // namespace register_guide_auth_pages_detail

void registerGuideAuthPages(LoginView::Footer loginFooter) {
    namespace d = register_guide_auth_pages_detail;
    PageSpec login;
    login.bindings.push_back(d::binding<LoginController>());
    login.page = [footer = std::move(loginFooter)](const RoutePage&, QWidget* parent) -> QWidget* {
        return new LoginView(find<LoginController>(), footer, parent);
    };
    AppPages::setPage(RouteId::guideLogin, std::move(login));
    AppPages::setPage(RouteId::guideRegistrar, d::page<RegistrarController, RegistrarView>());
    AppPages::setPage(RouteId::guideResetPassword, d::page<ResetPasswordController, ResetPasswordView>());
}

}  // namespace zk
