/*
 * Ties four routes to their scanner and result pages. Each PageSpec works in two steps: its
 * binding puts a controller into the route's registry, then its page function finds that
 * controller under the same tag and builds the widget over it, so the binding has to run first.
 * The deps come from factories called when a controller is made, not at registration.
 */
#include "core/controller/base_binding.h"
#include "features/money/payment/ui/scan_pages.h"
#include "features/money/payment/ui/scan_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/pick_routes.h"
#include "routing/route_binding.h"

namespace zk {

namespace register_scan_pages_detail {

// tag keys the controller and must be the same in binding and page. ownBar picks ScanBarPage over
// the bare ScanView.
PageSpec scannerPage(std::function<ScanDeps()> makeDeps, ScanOptions options, const QString& tag, bool ownBar) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[makeDeps, options, tag](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A second run of the binding keeps the controller already there, and its state with it.
        if (routeScopeHolds<ScanController>(registry, tag)) return;
        BaseBinding<ScanController> binding(
            [makeDeps, options] { return std::make_unique<ScanController>(makeDeps(), options); }, DepMode::create,
            tag);
        binding.apply(registry);
    }});
    spec.page = [tag, ownBar](const RoutePage& page, QWidget* parent) -> QWidget* {
        ScanController& c = page.registry->find<ScanController>(tag);
        if (!ownBar) return new ScanView(c, parent);
        // The two empty arguments are the manual label and its handler, so this bar has no manual
        // button.
        return new ScanBarPage(c, [] { safeBack(routePath(RouteId::home)); }, {}, {}, parent);
    };
    return spec;
}

}  // namespace register_scan_pages_detail

void registerScanPages(ScanPagesDeps deps) {
    namespace d = register_scan_pages_detail;
    const auto scan = deps.scan;
    const ShellSlot* payShell = deps.payShell;
    // The closure kept with the page holds payShell as a bare pointer, so the shell must outlive
    // the registration.
    AppPages::setPage(RouteId::payScan, d::scannerPage(
                                            [scan, payShell] {
                                                ScanDeps s = scan ? scan() : ScanDeps{};
                                                s.shell = payShell;
                                                return s;
                                            },
                                            {}, {}, false));
    ScanOptions guest;
    guest.guest = true;
    AppPages::setPage(RouteId::guestScan, d::scannerPage(scan, guest, QStringLiteral("guest_scan"), true));
    ScanOptions otp;
    otp.otpOnly = true;
    AppPages::setPage(RouteId::totpScan, d::scannerPage(scan, otp, QStringLiteral("totp_scan"), true));

    PageSpec result;
    const auto resultDeps = deps.result;
    result.bindings.push_back(RouteBinding{[resultDeps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<ScanResultController>(registry, {})) return;
        // Copied, so that the factory's closure holds no reference into page.
        const std::any argument = page.arguments;
        BaseBinding<ScanResultController> binding(
            [resultDeps, argument] {
                return std::make_unique<ScanResultController>(resultDeps ? resultDeps() : ScanResultDeps{}, argument);
            },
            DepMode::create);
        binding.apply(registry);
    }});
    result.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ScanResultView(page.registry->find<ScanResultController>(), parent);
    };
    AppPages::setPage(RouteId::mainScanResult, std::move(result));
}

}  // namespace zk
