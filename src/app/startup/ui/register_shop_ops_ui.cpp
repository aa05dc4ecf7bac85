#include "app/startup/ui/register_shop_ops_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "app/ui/unavailable_page.h"
#include "core/translator.h"
#include "features/staff/shop_ops/ui/register_shop_ops_home.h"
#include "app/startup/ui/register_shop_ops_orders_ui.h"
#include "platform/platform_pc.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/display/screen_service.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/staff/shop_ops/admin_shop_ops_access.h"
#include "services/staff/shop_ops/admin_shop_ops_builtin.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace zk {

namespace register_shop_ops_ui_detail {

// A section whose page is not built yet opens the "not available yet" page
// under its own title, never nothing.
std::function<QWidget*(QWidget*)> placeholder(const char* titleKey) {
    const QString key = QString::fromLatin1(titleKey);
    return [key](QWidget* parent) -> QWidget* { return new UnavailablePage(zk::tr(key), true, parent); };
}

QCoro::Task<std::optional<AdminShopOpsHome>> loadFresh(AdminShopOpsAccess* access, std::shared_ptr<AdminShopOpsApi> api) {
    auto loading = access->load(api.get(), true);
    std::optional<AdminShopOpsHome> home = co_await loading;
    co_return home;
}

// The orders section's pages over a client of their own per page.
std::shared_ptr<ShopOpsOrdersPagesDeps> ordersDeps(const ShopOpsUiDeps& ui, SysadminRepository* sysadmin,
                                                   AdminShopOpsAccess* access) {
    auto deps = std::make_shared<ShopOpsOrdersPagesDeps>();
    const StepUpParts* stepUp = ui.stepUp;
    deps->api = [sysadmin, stepUp] {
        return std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    deps->access = access;
    deps->launch = ui.launch;
    deps->time = ui.time;
    deps->holdSecure = [screen = QPointer<ScreenService>(ui.screen)](QString tag, std::function<bool()> alive)
        -> std::function<void()> {
        if (!screen) return [] {};
        std::shared_ptr<ScreenHold> hold = screen->holdSecure(tag, std::move(alive));
        return [hold] {
            if (hold) hold->release();
        };
    };
    deps->copy = [clipboard = QPointer<ClipboardGuard>(ui.clipboard)](QString text) {
        if (clipboard) clipboard->copy(text);
    };
    // The host joins with the window, after the pages are set: reached when used.
    deps->saveFile = [](QByteArray bytes, QString name) -> QCoro::Task<QString> {
        QPointer<PlatformPC> host(windowHost());
        if (!host) throw std::runtime_error("no host to save the file");
        co_return co_await host->saveFile(std::move(bytes), std::move(name));
    };
    return deps;
}

}  // namespace register_shop_ops_ui_detail

void registerShopOpsUi(ShopOpsUiDeps ui) {
    namespace d = register_shop_ops_ui_detail;
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    AdminShopOpsAccess* access = &needPart(ui.access, "shop ops access");
    AdminShopOpsSections* sections = &needPart(ui.sections, "extensions.shopOpsSections");
    AdminShopOpsPages pages;
    std::shared_ptr<const ShopOpsOrdersPagesDeps> orders = d::ordersDeps(ui, sysadmin, access);
    pages.orders = [orders](QWidget* parent) { return shopOpsOrderSearchPage(orders, parent); };
    pages.qr = d::placeholder("shopops_sec_qr");
    pages.risk = d::placeholder("shopops_sec_risk");
    registerAdminShopOpsSections(*sections, pages);
    const StepUpParts* stepUp = ui.stepUp;
    auto deps = std::make_shared<ShopOpsHomePagesDeps>();
    deps->sections = sections;
    deps->load = [sysadmin, stepUp, access] {
        auto api = std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
        return d::loadFresh(access, std::move(api));
    };
    registerShopOpsHomePage(std::move(deps));
}

}  // namespace zk
