/*
 * Wires the page: the API goes into the model, the model into the page state, and both into the
 * view. The route's factory shares ownership of the deps, so they outlive the registration.
 */
#include "features/staff/sys_chain/ui/register_sys_chain_page.h"

#include "features/staff/sys_chain/ui/sys_chain_view.h"
#include "routing/app_pages.h"

namespace zk {

QWidget* makeSysChainPage(const SysChainPagesDeps& deps, QWidget* parent) {
    // Without an api function the model gets default-made API deps.
    auto* model = new SysChainModel(SysChainApi(deps.api ? deps.api() : SysChainApiDeps{}), deps.onError);
    auto* state = new SysChainPageState(model, deps.page);
    return new SysChainNodesView(model, state, parent);
}

void registerSysChainPages(std::shared_ptr<SysChainPagesDeps> deps) {
    PageSpec spec;
    spec.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* { return makeSysChainPage(*deps, parent); };
    AppPages::setPage(RouteId::adminSysChainNodes, std::move(spec));
}

}  // namespace zk
