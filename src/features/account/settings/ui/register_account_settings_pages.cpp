/*
 * Registration ties each account settings route to a controller type and a view type, and does so
 * by storing factories. When a route's controller is made, its factory copies the shared
 * dependencies, puts the app's own dialogs, navigation and icon into the slots left empty, and
 * hands that copy to the new controller. The route's page factory then looks the controller up by
 * its type and builds the view on it. The shared dependencies stay const throughout, so one visit
 * cannot change what the next one starts from.
 */
#include "features/account/settings/ui/register_account_settings_pages.h"

#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/account/settings/bind_controller.h"
#include "features/account/settings/password_controllers.h"
#include "features/account/settings/profile_controllers.h"
#include "features/account/settings/settings_controller.h"
#include "features/account/settings/ui/account_settings_views.h"
#include "features/account/settings/username_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "themes/themes.h"

#include <QVBoxLayout>

#include <utility>

namespace zk {

namespace register_account_settings_pages_detail {

// Takes the deps by value, so the defaults go into a copy. A slot is filled only where it is
// empty, which lets a caller replace one port, such as confirm, and keep the rest.
AccountSettingsDeps filled(AccountSettingsDeps deps) {
    AccountSettingsPorts& p = deps.ports;
    if (!p.pickDeletePeriod) p.pickDeletePeriod = &pickDeletePeriod;
    if (!p.confirm) p.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    if (!p.notice) {
        p.notice = [](QString title, QString text) {
            ConfirmDialogArgs args{std::move(title), std::move(text), zk::tr(QStringLiteral("confirm")), {}, false};
            // The dialog's yes or no is dropped: awaiting a notice only tells that it has ended.
            return mapTask(confirmDialog(std::move(args)), [](bool) {});
        };
    }
    if (!deps.open) deps.open = [](RouteId id) { openRoute(id); };
    if (!deps.openAndWait) {
        deps.openAndWait = [](RouteId id) { return overlayClosed(pushRoute(id)); };
    }
    if (deps.refreshIcon.isNull()) deps.refreshIcon = AppIcons::themed(AppIcon::refresh);
    return deps;
}

// Both lambdas hold the shared pointer or find by type, so View must be constructible from what
// find<Controller>() returns and a parent. The bind pages share one view type and differ only in
// Controller.
template <typename Controller, typename View>
void setPage(RouteId id, std::shared_ptr<const AccountSettingsDeps> deps) {
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(bindController<Controller>(
        [deps] { return std::make_unique<Controller>(filled(*deps)); }, DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* { return new View(find<Controller>(), parent); };
    AppPages::setPage(id, std::move(entry));
}

}  // namespace register_account_settings_pages_detail

QCoro::Task<std::optional<int>> pickDeletePeriod() {
    auto* rows = new QWidget;
    auto* col = new QVBoxLayout(rows);
    col->setContentsMargins(0, 0, 0, 0);
    QList<QWidget*> items;
    auto* sheet = new AppFormSheet(AppFormSheetArgs{zk::tr(QStringLiteral("account_delete_period")),
                                                    zk::tr(QStringLiteral("account_delete_period_hint")),
                                                    {rows}});
    const QColor color = presentThemeColor().primary();
    // Each row captures its own months by value and finishes the sheet with it: tapping the middle
    // row calls finish(3), and overlayAnswerAs turns that into the task's 3.
    for (int months : {1, 3, 6}) {
        ListRow* row = ListBuilders::buildListItem(
            QIcon(), zk::trCount(QStringLiteral("account_delete_months"), months),
            color, nullptr, false, [sheet, months] { sheet->finish(months); });
        row->setObjectName(QStringLiteral("account_delete_months_%1").arg(months));
        items << row;
    }
    col->addWidget(ListBuilders::buildListGroup(items));
    return overlayAnswerAs<int>(AppFormSheet::open(sheet));
}

void registerAccountSettingsPages(std::shared_ptr<const AccountSettingsDeps> deps) {
    namespace d = register_account_settings_pages_detail;
    d::setPage<SettingsController, SettingsView>(RouteId::mainSettings, deps);
    d::setPage<BindEmailController, BindPageView>(RouteId::mainBindEmail, deps);
    d::setPage<BindPhoneController, BindPageView>(RouteId::mainBindPhone, deps);
    d::setPage<BindTotpController, BindPageView>(RouteId::mainBindTotp, deps);
    d::setPage<LoginPasswordController, LoginPasswordView>(RouteId::mainLoginPassword, deps);
    d::setPage<TradingPasswordController, TradingPasswordView>(RouteId::mainTradingPassword, deps);
    d::setPage<UsernameController, UsernameView>(RouteId::mainUsername, deps);
    d::setPage<ProfileController, ProfileView>(RouteId::mainProfile, deps);
    d::setPage<AntiPhishController, AntiPhishView>(RouteId::mainAntiphish, deps);
}

}  // namespace zk
