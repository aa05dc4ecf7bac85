/*
 * Connects the staff shop pages to the rest of the app: registerShopAdminUi fills one shared set
 * of callbacks and hands it to registerShopAdminPages. The coroutines before it open a sheet, wait
 * for the answer and turn it into a typed value, with nullopt when nothing usable was picked. The
 * step-up verifier, the window's dialogs and the file picker are looked up when a callback runs,
 * so registration may come before they exist. The callbacks hold plain pointers, so the
 * repositories, the step-up parts and the file service must outlive the pages.
 */
#include "app/startup/ui/register_shop_admin_ui.h"

#include "app/startup/startup_part.h"
#include "features/staff/shop_admin/ui/register_shop_admin_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/staff/shop_admin/shop_admin_client.h"
#include "services/staff/shop_admin/shop_category_icon.h"
#include "app/startup/ui/window_parts.h"

#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_select_sheet.h"
#include "features/staff/shop_admin/ui/shop_cap_off_sheet_view.h"

#include <QPointer>
#include "core/translator.h"

#include <memory>

namespace zk {

namespace register_shop_admin_ui_detail {

// Not a coroutine itself: it returns the dialog's own task, or a finished one holding false when
// there are no window dialogs. A question that can't be shown therefore counts as not confirmed.
QCoro::Task<bool> ask(ShopMetaQuestion q) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) return readyTask(false);
    return dialogs->confirmDialog(ConfirmDialogArgs{std::move(q.title), std::move(q.text), std::move(q.confirm), {}, q.danger});
}

// The add sheet: a capability and the countries where it goes off (none: every country).
QCoro::Task<std::optional<AdminCapOff>> pickCapRule(QList<ShopCapName> caps) {
    ShopCapOffSheetDeps deps;
    deps.caps = std::move(caps);
    deps.pickCountry = [] { return pickCountryCode(zk::tr(QStringLiteral("shopadm_caps_country"))); };
    auto* controller = new ShopCapOffSheetController(std::move(deps));
    controller->onInit();
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopadm_caps_add"));
    args.children = {new ShopCapOffSheetView(controller)};
    auto* sheet = new AppFormSheet(std::move(args));
    // The controller is created without a parent, since the sheet that holds its view doesn't
    // exist yet. From here the sheet owns it and both go together.
    controller->setParent(sheet);
    QPointer<AppFormSheet> shown = sheet;
    // Finishing through the QPointer means a rule that arrives after the sheet is destroyed is
    // dropped.
    controller->setDone([shown](AdminCapOff rule) {
        if (shown) shown->finish(std::any(std::move(rule)));
    });
    auto opening = AppFormSheet::open(sheet);
    const std::any answer = co_await opening;
    // The pointer form of any_cast gives null, not an exception, when the sheet closes with an
    // empty or different value. That case falls through to nullopt.
    if (const auto* rule = std::any_cast<AdminCapOff>(&answer)) co_return AdminCapOff(*rule);
    co_return std::nullopt;
}

// The four states of a capability, each with what it means.
QCoro::Task<std::optional<ShopPackState>> pickPackState(QString title, ShopPackState present, bool gated) {
    std::vector<AppSelectRowView> rows;
    // A gated capability changes only this hint; allow can still be chosen.
    const QString allowHint = gated ? zk::tr(QStringLiteral("shopadm_pack_state_allow_gated_h"))
                                    : zk::tr(QStringLiteral("shopadm_pack_state_allow_h"));
    // The list order is the row order. A state added here must also join the loop at the end, or
    // its row could be picked and still give nullopt.
    const QList<std::pair<ShopPackState, QString>> hints = {{ShopPackState::deny, zk::tr(QStringLiteral("shopadm_pack_state_deny_h"))},
                                                            {ShopPackState::allow, allowHint},
                                                            {ShopPackState::on, zk::tr(QStringLiteral("shopadm_pack_state_on_h"))},
                                                            {ShopPackState::must, zk::tr(QStringLiteral("shopadm_pack_state_must_h"))}};
    for (const auto& [s, hint] : hints) {
        const QString name = shopPackStateName(s);
        rows.push_back(AppSelectRowView{name, zk::tr(QStringLiteral("shopadm_pack_state_") + name), hint});
    }
    AppSelectSheetArgs args;
    args.title = std::move(title);
    args.keyPrefix = QStringLiteral("shopadm_pack_state_");
    // The rows are captured by copy, so the source doesn't depend on this coroutine's locals.
    args.source = [rows] { return rows; };
    args.selectedId = shopPackStateName(present);
    auto choosing = AppSelectSheet::open(std::move(args));
    const std::optional<QString> picked = co_await choosing;
    if (!picked) co_return std::nullopt;
    // Turns the row id back into a state by comparing names: for the id of ShopPackState::on, deny
    // and allow don't match and the third pass returns.
    for (ShopPackState s : {ShopPackState::deny, ShopPackState::allow, ShopPackState::on, ShopPackState::must})
        if (shopPackStateName(s) == *picked) co_return s;
    co_return std::nullopt;
}

// A category of the tree, inner ones too.
QCoro::Task<std::optional<QString>> pickCategory(AdminRepository* admin) {
    auto reading = admin->dictDetail(QStringLiteral("shop_category"));
    const Result detail = co_await reading;
    // A failed read ends like a closed sheet, with nullopt and no message, so the caller can't
    // tell the two apart.
    if (!detail.isSuccess()) co_return std::nullopt;
    std::vector<AppSelectRowView> rows;
    // A successful read without a value becomes an empty object, so flatten still gets valid
    // input.
    for (const ShopAdminNode& n : ShopAdminNode::flatten(detail.value().value_or(Json::object())))
        rows.push_back(AppSelectRowView{n.id, n.name, std::nullopt, n.depth});
    AppSelectSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopadm_pack_copy_other"));
    args.keyPrefix = QStringLiteral("shopadm_pack_other_");
    args.source = [rows] { return rows; };
    auto choosing = AppSelectSheet::open(std::move(args));
    co_return co_await choosing;
}

}  // namespace register_shop_admin_ui_detail

void registerShopAdminUi(ShopAdminUiDeps ui) {
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    AdminRepository* admin = &needPart(ui.admin, "admin repository");
    const StepUpParts* stepUp = ui.stepUp;
    FileService* files = ui.files;
    auto deps = std::make_shared<ShopAdminPagesDeps>();
    deps->dict = [admin] { return admin->dictDetail(QStringLiteral("shop_category")); };
    // Each call builds a new client and reads the verifier then. It gets null while there is no
    // step-up part or its verifier isn't set.
    deps->api = [sysadmin, stepUp, files] {
        return std::make_shared<ShopAdminApi>(shopAdminApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, files,
                                                               [] { return ShopCategoryIcon::pick(windowFilePicker()); }));
    };
    deps->capsApi = [sysadmin, stepUp] {
        return std::make_shared<ShopCapsAdminApi>(shopCapsAdminApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    deps->pickCapRule = &register_shop_admin_ui_detail::pickCapRule;
    deps->ask = &register_shop_admin_ui_detail::ask;
    deps->pickCountry = [](QString title) { return pickCountryCode(std::move(title)); };
    deps->pickPackState = &register_shop_admin_ui_detail::pickPackState;
    deps->pickCategory = [admin] { return register_shop_admin_ui_detail::pickCategory(admin); };
    registerShopAdminPages(deps);
}

}  // namespace zk
