/*
 * Builds the dictionary route and the editor page that it pushes. Registration moves the
 * dependencies into one shared block, held by both the binding and the open callback, so they
 * outlive the registering call. Choosing a dictionary runs openEditor, which makes a controller
 * and a page by hand and ties the controller's life to the page's.
 */
#include "features/staff/admin_console/ui/register_admin_dict_pages.h"

#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/admin_console/ui/admin_dict_node_sheet.h"
#include "features/staff/admin_console/ui/admin_dict_views.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_back_guard.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace admin_dict_pages_detail {

QCoro::Task<bool> ask(QString title, QString body, QString confirm, bool danger) {
    Dialogs* dialogs = windowDialogs();
    // With no dialogs to ask through, the question counts as declined.
    if (!dialogs) return readyTask(false);
    ConfirmDialogArgs args;
    args.title = zk::tr(title);
    args.content = zk::tr(body);
    args.confirmText = zk::tr(confirm);
    args.danger = danger;
    return dialogs->confirmDialog(std::move(args));
}

QCoro::Task<bool> openEditor(const AdminDictPagesDeps& deps, const AdminDictSummary& summary) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(false);
    // A copy, so the dictionary name and callbacks set below belong to this editor and the shared
    // dependencies stay as registered.
    AdminDictEditDeps e = deps.editor;
    e.repository = deps.repository;
    e.dict = summary.name;
    e.editNode = [](AdminDictSheetInput input) { return openAdminDictNodeSheet(std::move(input)); };
    e.confirmConflict = [] {
        return ask(QStringLiteral("dict_conflict_title"), QStringLiteral("dict_conflict_body"), QStringLiteral("dict_reload"), false);
    };
    e.confirmDiscard = [] {
        return ask(QStringLiteral("dict_discard_title"), QStringLiteral("dict_discard_body"), QStringLiteral("dict_discard"), true);
    };
    // The navigator is looked up again at closing time, since the one found above may be gone by
    // then.
    e.close = [] {
        if (RootNavigator* n = rootNavigator()) n->pop(false);
    };
    auto* controller = new AdminDictEditController(std::move(e));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dict_editor_page"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new Rx<QString>(summary.shownTitle());
    QPointer<AdminDictEditController> guard = controller;
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = [guard] {
        if (guard) guard->leaveNow();
    };
    col->addWidget(new AppbarWidget(std::move(bar), page));
    col->addWidget(new AdminDictEditView(*controller, page), 1);
    // The window's own back asks too while edits are unsaved.
    new AppBackGuard(
        page, [guard] { return guard && guard->state().get().dirty; },
        [guard] {
            if (guard) guard->leaveNow();
        });
    // A QWidget deletes its child widgets before destroyed is emitted, so the bar and the view no
    // longer use the title or controller here. deleteLater lets a controller call still on the
    // stack return first.
    QObject::connect(page, &QObject::destroyed, controller, [controller, title] {
        controller->onClose();
        controller->deleteLater();
        delete title;
    });
    // No registry runs this controller's lifecycle, so onInit is called here, once the view is
    // attached.
    controller->onInit();
    // True means the editor was pushed, whatever value it was popped with; even the pop(false)
    // above ends as true.
    return mapTask(nav->pushPlain(QStringLiteral("admin_dict_editor"), {}, page, {}), [](std::any) { return true; });
}

}  // namespace admin_dict_pages_detail

void registerAdminDictPages(AdminDictPagesDeps deps) {
    namespace d = admin_dict_pages_detail;
    auto shared = std::make_shared<AdminDictPagesDeps>(std::move(deps));
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[shared](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already held by this route's scope is kept, not replaced.
        if (routeScopeHolds<AdminDictController>(registry, {})) return;
        BaseBinding<AdminDictController>(
            [shared] {
                // openEditor is not a coroutine: it reads both references before returning, so the
                // summary may die with this call.
                return std::make_unique<AdminDictController>(
                    shared->repository, [shared](AdminDictSummary summary) { return d::openEditor(*shared, summary); });
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new AdminDictView(page.registry->find<AdminDictController>(), parent);
    };
    AppPages::setPage(RouteId::adminDict, std::move(spec));
}

}  // namespace zk
