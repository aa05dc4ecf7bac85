#include "features/web/ui/register_web_page.h"

#include "core/registry.h"
#include "features/web/ui/web_page_view.h"
#include "routing/app_pages.h"
#include "services/web_host/web_host_service.h"

namespace zk {

void registerWebPage() {
    PageSpec spec;
    spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WebPageView(&find<WebHostRouter>(), parent);
    };
    AppPages::setPage(RouteId::web, std::move(spec));
}

}  // namespace zk
