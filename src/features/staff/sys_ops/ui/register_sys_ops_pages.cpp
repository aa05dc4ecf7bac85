/*
 * Registers page builders for three admin routes. Each builder calls its ports function only when
 * a page is built, fills in the ports that open sheets, and moves the result into a new controller
 * that goes straight to a new view.
 */
#include "features/staff/sys_ops/ui/register_sys_ops_pages.h"

#include "features/staff/sys_ops/ui/sys_breaker_view.h"
#include "features/staff/sys_ops/ui/sys_error_detail_view.h"
#include "routing/app_pages.h"

namespace zk {

void registerSysOpsPages(std::function<SysBreakerPorts()> ports) {
    PageSpec spec;
    spec.page = [ports](const RoutePage&, QWidget* parent) -> QWidget* {
        SysBreakerPorts p = ports();
        p.actionSheet = &showBreakerActionSheet;
        p.backfillSheet = &showBreakerBackfillSheet;
        return new SysBreakerView(new SysBreakerController(std::move(p)), parent);
    };
    AppPages::setPage(RouteId::adminSysBalanceBreaker, std::move(spec));
}

void registerSysErrorsPage(std::function<SysErrorsPorts()> ports) {
    PageSpec spec;
    spec.page = [ports](const RoutePage&, QWidget* parent) -> QWidget* {
        // Three of these ports are copied into detail before p is moved away below. The openDetail
        // lambda keeps its own copy of detail, so it stays valid after this builder returns, and
        // every opened issue uses the same api and toasts.
        SysErrorsPorts p = ports();
        SysErrorDetailPorts detail;
        detail.api = p.api;
        detail.errorToast = p.errorToast;
        detail.successToast = p.successToast;
        p.openDetail = [detail](SysErrorIssue issue, qint64 from, qint64 to) { return openSysErrorDetail(detail, std::move(issue), from, to); };
        return new SysErrorsView(new SysErrorsController(std::move(p)), parent);
    };
    AppPages::setPage(RouteId::adminSysErrors, std::move(spec));
}

void registerSysFeaturesPage(std::function<SysFeaturesPorts()> ports) {
    PageSpec spec;
    spec.page = [ports](const RoutePage&, QWidget* parent) -> QWidget* {
        SysFeaturesPorts p = ports();
        p.ruleSheet = &showSysFeatureRuleSheet;
        return new SysFeaturesView(new SysFeaturesController(std::move(p)), parent);
    };
    AppPages::setPage(RouteId::adminSysFeatures, std::move(spec));
}

}  // namespace zk
