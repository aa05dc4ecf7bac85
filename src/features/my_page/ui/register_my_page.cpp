#include "features/my_page/ui/register_my_page.h"

#include "core/controller/base_binding.h"
#include "core/uncaught_error.h"
#include "features/my_page/my_controller.h"
#include "features/my_page/ui/my_view.h"
#include "layout/ui/shell_parts.h"
#include "routing/app_pages.h"

namespace zk {

void fillMyQrCodePart(ShellParts& parts) {
    parts.myQrCode = [](QWidget* context) { runDetached(openMyQrcode(context), QStringLiteral("my qr code")); };
}

void registerMyPage() {
    PageSpec spec;
    // One controller per visit, released with the route.
    spec.bindings.push_back(RouteBinding{[](const RoutePage&) {
        BaseBinding<MyController>([] { return std::make_unique<MyController>(); }, DepMode::create).apply();
    }});
    spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* { return new MyView(find<MyController>(), parent); };
    AppPages::setPage(RouteId::homeMy, std::move(spec));
}

}  // namespace zk
