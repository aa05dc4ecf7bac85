#include "app/startup/ui/register_shop_admin_ui.h"

#include "app/startup/startup_part.h"
#include "features/staff/shop_admin/ui/register_shop_admin_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/staff/shop_admin/shop_admin_client.h"

#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_select_sheet.h"
#include "core/translator.h"

#include <memory>

namespace zk {

namespace register_shop_admin_ui_detail {

QCoro::Task<bool> ask(ShopMetaQuestion q) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) return readyTask(false);
    return dialogs->confirmDialog(ConfirmDialogArgs{std::move(q.title), std::move(q.text), std::move(q.confirm), {}, q.danger});
}

// The capability from the list, then one country (left without one: every country).
QCoro::Task<std::optional<AdminCapOff>> pickCapRule(QList<ShopCapName> caps) {
    std::vector<AppSelectRowView> rows;
    for (const ShopCapName& c : caps) rows.push_back(AppSelectRowView{c.first, c.second.isEmpty() ? c.first : c.second});
    AppSelectSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopadm_caps_cap"));
    args.keyPrefix = QStringLiteral("shopadm_caps_cap_");
    args.source = [rows] { return rows; };
    auto choosing = AppSelectSheet::open(std::move(args));
    const std::optional<QString> cap = co_await choosing;
    if (!cap) co_return std::nullopt;
    auto picking = pickCountryCode(zk::tr(QStringLiteral("shopadm_caps_country")));
    const std::optional<QString> country = co_await picking;
    AdminCapOff rule;
    rule.cap = *cap;
    if (country && !country->isEmpty()) rule.countries.append(*country);
    co_return rule;
}

}  // namespace register_shop_admin_ui_detail

void registerShopAdminUi(ShopAdminUiDeps ui) {
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    AdminRepository* admin = &needPart(ui.admin, "admin repository");
    const StepUpParts* stepUp = ui.stepUp;
    FileService* files = ui.files;
    auto deps = std::make_shared<ShopAdminPagesDeps>();
    deps->dict = [admin] { return admin->dictDetail(QStringLiteral("shop_category")); };
    deps->api = [sysadmin, stepUp, files] {
        return std::make_shared<ShopAdminApi>(shopAdminApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, files));
    };
    deps->capsApi = [sysadmin, stepUp] {
        return std::make_shared<ShopCapsAdminApi>(shopCapsAdminApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    deps->pickCapRule = &register_shop_admin_ui_detail::pickCapRule;
    deps->ask = &register_shop_admin_ui_detail::ask;
    deps->pickCountry = [](QString title) { return pickCountryCode(std::move(title)); };
    registerShopAdminPages(deps);
}

}  // namespace zk
