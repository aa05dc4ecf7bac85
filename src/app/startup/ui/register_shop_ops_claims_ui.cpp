#include "app/startup/ui/register_shop_ops_claims_ui.h"

#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/display/screen_service.h"
#include "services/staff/shop_ops/admin_shop_ops_access.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>

#include <memory>

namespace zk {

namespace register_shop_ops_claims_ui_detail {

QCoro::Task<bool> confirm(ShopOpsConfirm ask) {
    ConfirmDialogArgs a;
    a.title = std::move(ask.title);
    a.content = std::move(ask.content);
    a.confirmText = std::move(ask.confirmText);
    a.danger = ask.danger;
    return confirmDialog(std::move(a));
}

QCoro::Task<std::optional<AdminShopOpsHome>> cached(AdminShopOpsAccess* access, std::shared_ptr<AdminShopOpsApi> api) {
    auto loading = access->load(api.get());
    std::optional<AdminShopOpsHome> home = co_await loading;
    co_return home;
}

}  // namespace register_shop_ops_claims_ui_detail

ShopOpsClaimsPages shopOpsClaimsPages(ShopOpsClaimsUiDeps ui) {
    namespace d = register_shop_ops_claims_ui_detail;
    auto deps = std::make_shared<ShopOpsClaimPagesDeps>();
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    auto makeApi = [sysadmin, stepUp] {
        return std::make_shared<AdminShopOpsApi>(
            adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    deps->makeApi = makeApi;
    AdminShopOpsAccess* access = ui.access;
    if (access) {
        // One client for the summary: it outlives every page that asks.
        auto summaryApi = makeApi();
        deps->base.access = [access, summaryApi] { return d::cached(access, summaryApi); };
    }
    if (ui.time) {
        const Clock* clock = ui.time->clock;
        deps->base.nowMs = [clock] { return clock->nowMs(); };
    }
    deps->base.confirm = &d::confirm;
    if (ui.screen) {
        QPointer<ScreenService> screen(ui.screen);
        deps->base.holdSecure = [screen](QString tag, std::function<bool()> alive) -> std::function<void()> {
            if (!screen) return [] {};
            std::shared_ptr<ScreenHold> hold = screen->holdSecure(tag, std::move(alive));
            return [hold] {
                if (hold) hold->release();
            };
        };
    }
    if (ClipboardGuard* clipboard = ui.clipboard) {
        deps->base.copy = [clipboard](QString text) {
            clipboard->copy(text);
            SnackbarUtil::say(zk::tr(QStringLiteral("admin_shopaddr_copied")), MessageType::success);
        };
    }
    bindShopOpsLaunch(deps->base, ui.launch);
    deps->openOrder = std::move(ui.openOrder);
    std::shared_ptr<const ShopOpsClaimPagesDeps> shared = deps;
    ShopOpsClaimsPages pages;
    pages.qr = [shared](QWidget*) { return shopOpsQrPage(shared); };
    pages.risk = [shared](QWidget*) { return shopOpsRiskPage(shared); };
    return pages;
}

}  // namespace zk
