/*
 * Registers the flow definitions route and supplies the editor page and node sheet it opens.
 * Registration fills the empty ports in the shared deps, and the binding later builds a controller
 * from them for a visit's registry. The editor lives outside that binding: its controller is made
 * by hand, and its lifetime is tied to the pushed page through the page's destroyed signal.
 */
#include "features/flow/pages/ui/register_flow_defs_page.h"

#include "core/controller/base_binding.h"
#include "features/flow/pages/flow_def_editor.h"
#include "features/flow/pages/ui/flow_defs_views.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace register_flow_defs_page_detail {

QCoro::Task<std::optional<FlowNode>> nodeSheet(std::shared_ptr<FlowNodeSheetState> state) {
    return overlayAnswerAs<FlowNode>(AppFormSheet::open(makeFlowNodeSheet(std::move(state))));
}

}  // namespace register_flow_defs_page_detail

QCoro::Task<> openFlowDefEditor(FlowDefEditArgs args, FlowDefEditPorts ports) {
    RootNavigator* nav = rootNavigator();
    // Tested before anything is allocated, so without a navigator no controller or page is left
    // behind.
    if (!nav) return overlayNoAnswer();
    auto* controller = new FlowDefEditController(std::move(args), std::move(ports));
    controller->onDone = [nav] { nav->pop(); };
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("flow_def_edit_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new FlowDefEditView(*controller, page));
    // Escape and the mouse's back button leave as the bar's back does: asking first while changed.
    QPointer<FlowDefEditController> edit = controller;
    // The guard holds a QPointer, so a back request that comes after the controller is freed does
    // nothing.
    new AppBackGuard(page, [] { return true; }, [edit] {
        if (edit) edit->leave();
    });
    // The controller outlives its view by one turn: closed first, freed later.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        // Cleared before onClose, so closing cannot pop the navigator again for a page that is
        // already going.
        controller->onDone = {};
        controller->onClose();
        // A widget emits destroyed before it deletes its children, so the view still refers to the
        // controller here; deleting it at once would leave that reference dangling.
        controller->deleteLater();
    });
    return overlayClosed(nav->pushPlain(QStringLiteral("flow_def_edit"), {}, page, {}));
}

void registerFlowDefsPage(std::shared_ptr<FlowDefsDeps> deps) {
    namespace d = register_flow_defs_page_detail;
    // This writes into the caller's own object, which the binding shares; ports that are already
    // set stay as they are.
    if (!deps->openEditor) deps->openEditor = &openFlowDefEditor;
    if (!deps->edit.nodeSheet) deps->edit.nodeSheet = &d::nodeSheet;
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds the controller keeps it, so running the binding again does
        // not replace it.
        if (routeScopeHolds<FlowDefsController>(registry, {})) return;
        BaseBinding<FlowDefsController>([deps] { return std::make_unique<FlowDefsController>(*deps); },
                                        DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new FlowDefsView(page.registry->find<FlowDefsController>(), parent);
    };
    AppPages::setPage(RouteId::adminSysFlow, std::move(spec));
}

}  // namespace zk
