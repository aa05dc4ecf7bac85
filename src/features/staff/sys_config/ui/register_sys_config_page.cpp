/*
 * Connects the configuration list and the item editor to the app's navigation. The route binding
 * puts a list controller into the route's registry, and the page builder then finds it there, so
 * the binding has to run first. A tap in the list leads through the controller's open function to
 * the editor, which is pushed as a page of its own and answers with a bool. The editor's
 * controller has no parent and lives until its page is destroyed.
 */
#include "features/staff/sys_config/ui/register_sys_config_page.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "features/staff/sys_config/ui/sys_config_views.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

QCoro::Task<bool> openSysConfigEditor(QString name, SysConfigEditorDeps deps) {
    RootNavigator* nav = rootNavigator();
    // Without a navigator the answer is false at once, before a controller or page exists that
    // would need freeing.
    if (!nav) return readyTask(false);
    if (!deps.confirmChanges) {
        deps.confirmChanges = [](QList<JsonChange> changes) {
            // A sheet closed without an answer counts as a refusal.
            return mapTask(showConfigChangesSheet(std::move(changes)), [](std::optional<bool> a) { return a.value_or(false); });
        };
    }
    if (!deps.historySheet) deps.historySheet = &showConfigHistorySheet;
    auto* controller = new SysConfigEditorController(std::move(name), std::move(deps));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("sys_config_editor_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // The controller is started before the view is made, because the view's constructor already
    // reads its state.
    controller->onInit();
    box->addWidget(new SysConfigEditorView(*controller, page));
    QPointer<QWidget> shown = page;
    // The page sits on the navigator's plain stack, not in an overlay: the
    // navigator closes it, and only while it is the page on top (shown).
    controller->onDone = [nav, shown](bool saved) {
        if (shown && shown->isVisible()) nav->pop(std::any(saved));
    };
    // Escape, the mouse's back button and the system back ask first while changed.
    QPointer<SysConfigEditorController> edit = controller;
    new AppBackGuard(page, [] { return true; }, [edit] {
        if (edit) edit->leave();
    });
    // The page's end is the controller's end. onDone is emptied before onClose, so that closing
    // down cannot ask the navigator for another pop.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onDone = {};
        controller->onClose();
        controller->deleteLater();
    });
    return mapTask(nav->pushPlain(QStringLiteral("sys_config_editor"), {}, page, {}),
                   [](std::any answer) { return overlayResultIsTrue(answer); });
}

void registerSysConfigPages(std::shared_ptr<SysConfigPagesDeps> deps) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A registry that already holds the controller keeps it, so a repeated binding does not
        // replace the one the view points to.
        if (routeScopeHolds<SysConfigController>(registry, {})) return;
        BaseBinding<SysConfigController>(
            [deps] {
                SysConfigListDeps list;
                list.configs = deps->configs;
                list.open = [deps](QString name) {
                    // deps->editor() is called at each opening, which lets dependencies set after
                    // the registration still reach the editor.
                    return deps->open ? deps->open(std::move(name)) : openSysConfigEditor(std::move(name), deps->editor());
                };
                return std::make_unique<SysConfigController>(std::move(list));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new SysConfigView(&page.registry->find<SysConfigController>(), parent);
    };
    AppPages::setPage(RouteId::adminSysConfig, std::move(spec));
}

}  // namespace zk
