/*
 * Registers the two identity pages with the router, giving each a controller binding and a factory
 * that looks up that controller for its view.
 */
#include "features/account/kyc/ui/register_kyc_pages.h"

#include "core/controller/base_binding.h"
#include "features/account/kyc/kyc_controller.h"
#include "features/account/kyc/kyc_doc_controller.h"
#include "features/account/kyc/ui/kyc_doc_view.h"
#include "features/account/kyc/ui/kyc_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_icons.h"

namespace zk {

void registerKycPages(std::function<KycDeps()> deps) {
    // Runs when a controller is created, not at registration, so a visit gets dependencies as they
    // are then. An empty deps function yields default ones, and a missing refresh icon is filled
    // in from the theme.
    auto made = [deps] {
        KycDeps d = deps ? deps() : KycDeps{};
        if (d.refreshIcon.isNull()) d.refreshIcon = AppIcons::themed(AppIcon::refresh);
        return d;
    };
    PageSpec record;
    // One controller per visit, released with the route.
    record.bindings.push_back(
        bindController<KycController>([made] { return std::make_unique<KycController>(made()); }, DepMode::create));
    record.page = [](const RoutePage&, QWidget* parent) -> QWidget* { return new KycView(find<KycController>(), parent); };
    AppPages::setPage(RouteId::mainIdentityVerify, std::move(record));

    PageSpec doc;
    doc.bindings.push_back(
        bindController<KycDocController>([made] { return std::make_unique<KycDocController>(made()); }, DepMode::create));
    // find() relies on the binding above having supplied the controller by the time the page is
    // built.
    doc.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new KycDocView(find<KycDocController>(), parent);
    };
    AppPages::setPage(RouteId::mainIdentityDoc, std::move(doc));
}

}  // namespace zk
