/*
 * Registers the page for the account link route, filling in the app's own confirmation dialog and
 * add sheet where the caller gave none. The dependencies are copied into the binding, so every
 * visit builds its controller from the same set.
 */
#include "features/account/link/ui/register_account_link_page.h"

#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "features/account/link/ui/account_link_view.h"
#include "features/account/link/ui/wallet_login_add_sheet.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

namespace zk {

void registerAccountLinkPage(AccountLinkDeps deps) {
    if (!deps.confirm) deps.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    if (!deps.pickAdd)
        deps.pickAdd = [](bool local, bool external) { return showWalletLoginAddSheet(local, external); };
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(bindController<AccountLinkController>(
        [deps] { return std::make_unique<AccountLinkController>(deps); }, DepMode::create));
    // The view looks up the controller that the binding above provides, so the binding has to be
    // in effect before this builder runs.
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new AccountLinkView(find<AccountLinkController>(), parent);
    };
    AppPages::setPage(RouteId::mainAccountLink, std::move(entry));
}

}  // namespace zk
