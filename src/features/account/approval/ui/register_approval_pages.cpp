/*
 * Connects two routes with their controllers and views. Each route gets a binding that reads the
 * request id from the visited page and registers a controller factory, and a page builder that
 * finds that controller and wraps it in a view. The binding therefore has to run before the
 * builder.
 */
#include "features/account/approval/ui/register_approval_pages.h"

#include "core/controller/base_binding.h"
#include "core/json.h"
#include "features/account/approval/approval_controller.h"
#include "features/account/approval/qr_login_confirm_controller.h"
#include "features/account/approval/ui/approval_view.h"
#include "features/account/approval/ui/qr_login_confirm_view.h"
#include "models/common/json_read.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

namespace register_approval_pages_detail {

// The login id the scanner hands the page; "" when it handed none.
QString qrLoginIdOf(const std::any& arguments) {
    // The pointer form of any_cast returns null instead of throwing, so empty arguments or another
    // type end in the empty id.
    if (const auto* j = std::any_cast<Json>(&arguments)) return json_read::anyText(json_read::at(*j, "id"));
    return {};
}

template <typename C>
RouteBinding bindWithId(ApprovalPageDeps deps, std::function<QString(const RoutePage&)> idOf) {
    // The binding outlives this call, so deps and idOf are captured by value.
    return RouteBinding{[deps, idOf](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds a C keeps it, together with the id it was created with.
        if (routeScopeHolds<C>(registry, {})) return;
        const QString id = idOf(page);
        // The id is read beforehand and copied, so the factory does not depend on the page
        // reference.
        BaseBinding<C> binding([deps, id] { return std::make_unique<C>(deps, id); }, DepMode::create);
        binding.apply(registry);
    }};
}

}  // namespace register_approval_pages_detail

void registerApprovalPages(ApprovalPageDeps deps) {
    namespace d = register_approval_pages_detail;
    // Returns before either setPage(), so both routes are left as they were.
    if (!deps.devices) return;
    PageSpec approval;
    approval.bindings.push_back(d::bindWithId<ApprovalController>(
        deps, [](const RoutePage& page) { return page.query.value(QStringLiteral("id")); }));
    approval.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new ApprovalView(find<ApprovalController>(), parent);
    };
    AppPages::setPage(RouteId::mainApproval, std::move(approval));

    PageSpec qr;
    // This id comes from the arguments, not from the query as on the approval route.
    qr.bindings.push_back(d::bindWithId<QrLoginConfirmController>(
        deps, [](const RoutePage& page) { return d::qrLoginIdOf(page.arguments); }));
    qr.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new QrLoginConfirmView(find<QrLoginConfirmController>(), parent);
    };
    AppPages::setPage(RouteId::mainQrLogin, std::move(qr));
}

}  // namespace zk
