/*
 * Registers the desk and My applications routes, pairing a controller binding with a page factory
 * that finds the controller in the page's registry. The binding lambdas share ownership of the
 * deps, which therefore last as long as the registration. Only the desk has its ports filled in,
 * at the moment its controller is made.
 */
#include "features/flow/pages/ui/register_flow_desk_pages.h"

#include "core/controller/base_binding.h"
#include "features/flow/pages/ui/flow_todo_sheets.h"
#include "features/flow/pages/ui/flow_todo_view.h"
#include "features/flow/pages/ui/my_apps_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/flow/engine/ui/flow_form_page.h"

namespace zk {

// Works on its own copy, so the const deps held by the registration keep their empty ports.
FlowTodoDeps withFlowTodoSheets(FlowTodoDeps deps) {
    FlowTodoPorts& p = deps.ports;
    if (!p.pickZone) p.pickZone = [](FlowTodoController& desk) { return showFlowZoneFilter(nullptr, desk); };
    if (!p.pickStart) p.pickStart = [](QList<FlowStartItem> flows) { return showFlowStartSheet(std::move(flows)); };
    if (!p.openForm) {
        p.openForm = [](const FlowFormSpec& spec, QString title, std::function<QCoro::Task<bool>(Json)> submit) {
            // The order of arguments differs between the port and openFlowForm. The form starts
            // from an empty JSON object, with no saved values.
            return openFlowForm(nullptr, Json::object(), std::move(submit), spec, std::move(title));
        };
    }
    return deps;
}

void registerFlowTodoPage(std::shared_ptr<const FlowTodoDeps> deps) {
    PageSpec entry;
    // Made on first use, released with the route.
    entry.bindings.push_back(bindController<FlowTodoController>(
        [deps] { return std::make_unique<FlowTodoController>(withFlowTodoSheets(*deps)); }, DepMode::lazy));
    entry.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new FlowTodoView(page.registry->find<FlowTodoController>(), parent);
    };
    AppPages::setPage(RouteId::adminFlowTodo, std::move(entry));
}

void registerMyAppsPage(std::shared_ptr<const MyAppsDeps> deps) {
    PageSpec entry;
    // DepMode::create here, where the desk's binding is lazy.
    entry.bindings.push_back(bindController<MyAppsController>(
        [deps] { return std::make_unique<MyAppsController>(*deps); }, DepMode::create));
    entry.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new MyAppsView(page.registry->find<MyAppsController>(), parent);
    };
    AppPages::setPage(RouteId::mainMyApplications, std::move(entry));
}

}  // namespace zk
