/*
 * Registers the notice page and the apps page with the router and supplies the dialogs, pickers
 * and editor that their controllers call back for. Each registration has a binding that puts a
 * controller into the route's registry and a page function that finds it there and builds the
 * view. The notice controller reaches the editor through openEditor(), which assembles page,
 * controller and view and turns the popped result into a bool. The confirmations and the editor
 * answer false when there is no window to show them in.
 */
#include "features/staff/admin_console/ui/register_admin_console_pages.h"

#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/admin_console/admin_apps_controller.h"
#include "features/staff/admin_console/admin_notice_controller.h"
#include "features/staff/admin_console/ui/admin_apps_view.h"
#include "features/staff/admin_console/ui/admin_notice_views.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/date_time_wheel.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/pick_reason_sheet.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_admin_console_pages_detail {

QCoro::Task<bool> confirmDelete(int kind) {
    Dialogs* dialogs = windowDialogs();
    // With nowhere to ask, the answer is a finished task holding false, so a deletion never counts
    // as confirmed without the question being shown.
    if (!dialogs) return readyTask(false);
    ConfirmDialogArgs args;
    args.title = zk::tr(kind == AdminNotice::kAnnouncement ? QStringLiteral("admin_notice_delete_title_2")
                                                           : QStringLiteral("admin_notice_delete_title_1"));
    args.content = zk::tr(QStringLiteral("admin_notice_delete_body"));
    args.confirmText = zk::tr(QStringLiteral("delete"));
    args.danger = true;
    return dialogs->confirmDialog(std::move(args));
}

// The chosen time arrives through onConfirm and not as the sheet's result, so a shared optional
// carries it from one callback to the other. If the sheet closes without a confirmed date and
// time, the optional stays empty and the caller gets nullopt.
QCoro::Task<std::optional<QDateTime>> pickTime(QString title, QDateTime initial, QDateTime min, QDateTime max) {
    auto picked = std::make_shared<std::optional<QDateTime>>();
    WheelSheetArgs w;
    w.title = std::move(title);
    w.mode = WheelMode::dateTime;
    w.initial = initial;
    w.minimum = min;
    w.maximum = max;
    w.onConfirm = [picked](WheelValue v) {
        if (v.dateTime) *picked = *v.dateTime;
        return readyTask(true);
    };
    // Reads the value only once the sheet's task has ended; read any earlier it would still be
    // empty.
    return mapTask(showDateTimeWheel(std::move(w)), [picked] { return *picked; });
}

// Opens the editor for an existing notice, or for a new one when notice is empty. The task ends
// when the page is popped and gives true only if it was popped as saved.
QCoro::Task<bool> openEditor(AdminRepository* repository, QString appLang, int kind, std::optional<AdminNotice> notice) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(false);
    AdminNoticeEditDeps deps;
    deps.repository = repository;
    deps.kind = kind;
    deps.notice = std::move(notice);
    deps.appLang = std::move(appLang);
    deps.pickTime = pickTime;
    deps.confirmDiscard = [] {
        Dialogs* dialogs = windowDialogs();
        if (!dialogs) return readyTask(false);
        ConfirmDialogArgs args;
        args.title = zk::tr(QStringLiteral("sys_discard_title"));
        args.content = zk::tr(QStringLiteral("sys_discard_desc"));
        args.confirmText = zk::tr(QStringLiteral("flow_discard"));
        args.danger = true;
        return dialogs->confirmDialog(std::move(args));
    };
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("admin_notice_edit_page"));
    // close can be called when the page is already gone, for example by a save that ends late; the
    // pointer is null then and nothing is popped.
    QPointer<QWidget> shown = page;
    // Only the editor closes: a save landing under another page leaves that one.
    deps.close = [shown](bool saved) {
        RootNavigator* n = rootNavigator();
        if (shown && n && shown->isVisible()) n->pop(saved);
    };
    auto* controller = new AdminNoticeEditController(std::move(deps));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // This controller is made by hand and not through a binding, so its life cycle is run here
    // too: onInit() before the view reads its draft, onClose() when the page is destroyed.
    controller->onInit();
    QPointer<AdminNoticeEditController> guard = controller;
    box->addWidget(new AdminNoticeEditView(*controller, [guard] { if (guard) guard->leaveNow(); }, page));
    // The window's own back asks too while the draft is changed or saving.
    new AppBackGuard(
        page, [guard] { return guard && (guard->dirty() || guard->saving()); },
        [guard] {
            if (guard) guard->leaveNow();
        });
    // The controller lives as long as the page. deleteLater() puts its end off until the page's
    // destruction is over, because the view inside the page holds a reference to it.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    return mapTask(nav->pushPlain(QStringLiteral("admin_notice_edit"), {}, page, {}), [](std::any result) {
        // The pointer form of any_cast gives null instead of throwing when the result is empty or
        // of another type. Leaving without a result therefore counts as not saved, while pop(true)
        // gives true.
        const bool* saved = std::any_cast<bool>(&result);
        return saved && *saved;
    });
}

QCoro::Task<bool> confirmOpen(QString url) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) return readyTask(false);
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("admin_link_open_title"));
    args.content = url;  // the whole address, as it will open
    args.confirmText = zk::tr(QStringLiteral("admin_link_open"));
    return dialogs->confirmDialog(std::move(args));
}

void registerApps(AdminConsolePagesDeps deps) {
    AdminRepository* repository = deps.repository;
    auto openUrl = deps.openUrl;
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[repository, openUrl](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds the controller keeps it, along with its state, and no second
        // one is made.
        if (routeScopeHolds<AdminAppsController>(registry, {})) return;
        BaseBinding<AdminAppsController>(
            [repository, openUrl] {
                AdminAppsDeps a;
                a.repository = repository;
                a.pickReason = [](QStringList presets) {
                    return pickReason(PickReasonArgs{zk::tr(QStringLiteral("admin_reject_title")), std::move(presets), true});
                };
                a.confirmOpen = confirmOpen;
                a.openUrl = openUrl;
                return std::make_unique<AdminAppsController>(std::move(a));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        // Only looks the controller up, so the binding above must have been applied to the same
        // registry before.
        return new AdminAppsView(page.registry->find<AdminAppsController>(), parent);
    };
    AppPages::setPage(RouteId::adminApps, std::move(spec));
}

}  // namespace register_admin_console_pages_detail

void registerAdminConsolePages(AdminConsolePagesDeps deps) {
    namespace d = register_admin_console_pages_detail;
    // Captured as a plain pointer by the callbacks below, so the repository has to outlive every
    // controller and editor made from it.
    AdminRepository* repository = deps.repository;
    std::function<QString()> appLang = deps.appLang;
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[repository, appLang](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<AdminNoticeController>(registry, {})) return;
        BaseBinding<AdminNoticeController>(
            [repository, appLang] {
                AdminNoticeDeps n;
                n.repository = repository;
                n.confirmDelete = d::confirmDelete;
                n.edit = [repository, appLang](int kind, std::optional<AdminNotice> notice) {
                    // The language is asked for each time an editor opens, not at registration, so
                    // a later change of language is picked up. If no function was given, an empty
                    // string is passed.
                    return d::openEditor(repository, appLang ? appLang() : QString(), kind, std::move(notice));
                };
                return std::make_unique<AdminNoticeController>(std::move(n));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new AdminNoticeView(page.registry->find<AdminNoticeController>(), parent);
    };
    AppPages::setPage(RouteId::adminNotice, std::move(spec));
    // deps is moved away only in this last step; the repository and the language function were
    // copied out of it above.
    d::registerApps(std::move(deps));
}

}  // namespace zk
