/*
 * Connects the "My" page, its QR code and a standalone header card to the rest of the program. The
 * route gets a new controller for each visit, and its page looks that controller up when built.
 * The standalone card has no route to manage its controller, so a wrapper widget owns it and must
 * take both down in the right order.
 */
#include "features/home/my_page/ui/register_my_page.h"

#include "core/controller/base_binding.h"
#include "core/uncaught_error.h"
#include "layout/ui/shell_parts.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

#include <QVBoxLayout>

namespace zk {

void fillMyQrCodePart(ShellParts& parts, MyQrDeps qr) {
    parts.myQrCode = [qr](QWidget*) { runDetached(openMyQrcode(qr), QStringLiteral("my qr code")); };
}

namespace register_my_page_detail {

// Owns its controller and closes it after the card has gone.
class OwnMyHeader : public QWidget {
public:
    OwnMyHeader(std::unique_ptr<MyController> controller, QWidget* parent)
        : QWidget(parent), m_controller(std::move(controller)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new MyHeaderCard(*m_controller, this));
    }
    ~OwnMyHeader() override {
        // The base class would delete the card only after m_controller was destroyed, leaving the
        // card with a dangling reference. So the card goes first, then the controller is closed,
        // then it is freed.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        m_controller->onClose();
    }

private:
    std::unique_ptr<MyController> m_controller;
};

}  // namespace register_my_page_detail

QWidget* makeOwnMyHeaderCard(MyDeps deps, QWidget* parent) {
    // The header card dereferences the avatar controller when built, so without one there is no
    // card.
    if (!deps.avatar) return nullptr;
    auto controller = std::make_unique<MyController>(std::move(deps));
    // Must come before the card is built: onInit sets the avatar pointer the card reads.
    controller->onInit();
    controller->followLanguage();  // its placeholders in the language the card is built in
    return new register_my_page_detail::OwnMyHeader(std::move(controller), parent);
}

void registerMyPage(MyDeps page, std::function<AvatarController*()> avatar, MyQrDeps qr) {
    // Replaces any openQrCode the caller put into page.
    page.openQrCode = [qr] { return openMyQrcode(qr); };
    PageSpec spec;
    // One controller per visit, released with the route.
    spec.bindings.push_back(bindController<MyController>(
        [page, avatar] {
            // Each visit works on a copy, so the captured page stays intact for the next one.
            MyDeps deps = page;
            deps.avatar = avatar();
            return std::make_unique<MyController>(std::move(deps));
        },
        DepMode::create));
    spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* { return new MyView(find<MyController>(), parent); };
    AppPages::setPage(RouteId::homeMy, std::move(spec));
}

}  // namespace zk
