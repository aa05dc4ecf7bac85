#include "features/staff/sys_ops/ui/register_sys_ops_pages.h"

#include "features/staff/sys_ops/ui/sys_breaker_view.h"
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

}  // namespace zk
