#include "features/content/notice/ui/register_notice_pages.h"

#include "core/registry.h"
#include "features/content/notice/ui/notice_pages.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_icons.h"

namespace zk {

void registerNoticePages(NoticePagesDeps deps) {
    if (deps.readAllIcon.isNull()) deps.readAllIcon = AppIcons::themed(AppIcon::checkCircle);
    {
        PageSpec spec;
        spec.bindings = deps.mineBindings;
        spec.bindings.push_back(bindController<NoticeController>(
            [deps] { return std::make_unique<NoticeController>(deps); }, DepMode::create));
        spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
            return new NoticeView(find<NoticeController>(), parent);
        };
        AppPages::setPage(RouteId::mainNotice, std::move(spec));
    }
    {
        PageSpec spec;
        spec.bindings.push_back(bindController<AnnounceController>(
            [deps] { return std::make_unique<AnnounceController>(deps); }, DepMode::create));
        spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
            return new AnnounceView(find<AnnounceController>(), parent);
        };
        AppPages::setPage(RouteId::mainAnnounce, std::move(spec));
    }
    {
        PageSpec spec;
        spec.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
            return new AnnounceDetailView(deps, page.arguments, parent);
        };
        AppPages::setPage(RouteId::mainAnnounceDetail, std::move(spec));
    }
}

}  // namespace zk
