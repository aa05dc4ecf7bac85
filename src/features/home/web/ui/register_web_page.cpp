#include "features/home/web/ui/register_web_page.h"

#include "features/home/web/ui/web_page_view.h"
#include "features/home/web/web_page_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

namespace zk {

void registerWebPage(WebPageDeps deps) {
    PageSpec spec;
    // One controller per page, owned by its view: two "/web" pages may stand on the stack.
    spec.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
        WebPageHooks hooks;
        hooks.closeSelf = [] { safeBack(routePath(RouteId::home)); };
        hooks.openExternal = deps.openExternal;
        auto controller = std::make_unique<WebPageController>(deps.router, std::move(hooks));
        WebPageViewParts parts{deps.overlay ? deps.overlay() : nullptr, deps.moreHeader};
        return new WebPageView(std::move(controller), std::move(parts), parent);
    };
    AppPages::setPage(RouteId::web, std::move(spec));
}

}  // namespace zk
