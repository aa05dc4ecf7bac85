#include "features/system/support/ui/register_support_page.h"

#include "core/controller/base_binding.h"
#include "features/system/support/ui/support_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

void registerSupportPage(SupportDeps deps) {
    PageSpec spec;
    // Made as soon as the route opens; its onReady runs the hand-over.
    spec.bindings.push_back(
        bindController<SupportController>([deps] { return std::make_unique<SupportController>(deps); }, DepMode::put));
    spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new SupportView(find<SupportController>(), parent);
    };
    AppPages::setPage(RouteId::support, std::move(spec));
}

}  // namespace zk
