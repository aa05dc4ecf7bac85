#include "features/my_page/ui/register_my_page.h"

#include "core/controller/base_binding.h"
#include "core/uncaught_error.h"
#include "layout/ui/shell_parts.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

void fillMyQrCodePart(ShellParts& parts, MyQrDeps qr) {
    parts.myQrCode = [qr](QWidget*) { runDetached(openMyQrcode(qr), QStringLiteral("my qr code")); };
}

void registerMyPage(MyDeps page, std::function<AvatarController*()> avatar, MyQrDeps qr) {
    page.openQrCode = [qr] { return openMyQrcode(qr); };
    PageSpec spec;
    // One controller per visit, released with the route.
    spec.bindings.push_back(bindController<MyController>(
        [page, avatar] {
            MyDeps deps = page;
            deps.avatar = avatar();
            return std::make_unique<MyController>(std::move(deps));
        },
        DepMode::create));
    spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* { return new MyView(find<MyController>(), parent); };
    AppPages::setPage(RouteId::homeMy, std::move(spec));
}

}  // namespace zk
