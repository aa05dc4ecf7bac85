/*
 * Pushes the network editor's page on the nearest root navigator and gives the editor its ways to
 * ask, toast, close and open the node and token sheets. The editor must exist before its page, yet
 * its callbacks need the page, so they share a cell that is filled once the page is made.
 */
#include "features/staff/sys_chain/ui/sys_chain_network_page.h"

#include "features/staff/sys_chain/ui/sys_chain_network_view.h"
#include "features/staff/sys_chain/ui/sys_chain_node_sheet.h"
#include "features/staff/sys_chain/ui/sys_chain_token_sheet.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"

#include <QPointer>

namespace zk {

void openSysChainNetwork(QWidget* context, SysChainModel* model, const SysChainPageDeps& deps,
                         std::optional<SysChainNetwork> network, const QString& net) {
    RootNavigator* nav = nearestNavigator(context);
    if (!nav || !model) return;
    // Null until the page is built and again after it is destroyed, which turns late callbacks
    // into no-ops.
    auto shown = std::make_shared<QPointer<QWidget>>();
    SysChainEditorDeps d;
    d.ask = deps.ask;
    d.toast = deps.toast;
    d.close = [nav, shown] {
        // A close arriving after the page has gone or been hidden must not pop whatever is on top
        // by then.
        if (*shown && (*shown)->isVisible()) nav->pop();
    };
    SysChainSheetDeps sheet;
    sheet.ask = deps.ask;
    sheet.toast = deps.toast;
    QPointer<SysChainModel> shared = model;
    d.openNode = [shown, shared, sheet](QString networkid, std::optional<SysChainNode> node, std::int64_t role) {
        if (!*shown || !shared) return;
        showSysChainNodeSheet(*shown, shared, std::move(networkid), std::move(node), role, sheet);
    };
    SysChainIconDeps icon = deps.icon;
    d.openToken = [shown, shared, sheet, icon](QString networkid, std::optional<SysChainToken> token) {
        if (!*shown || !shared) return;
        showSysChainTokenSheet(*shown, shared, std::move(networkid), std::move(token), sheet, icon);
    };
    auto* editor = new SysChainNetworkEditor(model, std::move(network), net, std::move(d));
    auto* page = new SysChainNetworkView(editor);
    *shown = page;
    showPlainPage(*nav, QStringLiteral("sys_chain_network"), page);
}

}  // namespace zk
