#include "features/account/switch/ui/register_account_switch_page.h"

#include "core/controller/base_binding.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

void registerAccountSwitchPage(AccountSwitchDeps deps, AccountAvatarMaker avatar) {
    PageSpec entry;
    entry.bindings.push_back(bindController<AccountSwitchController>(
        [deps] { return std::make_unique<AccountSwitchController>(deps); }, DepMode::create));
    entry.page = [avatar](const RoutePage&, QWidget* parent) -> QWidget* {
        return new AccountSwitchView(find<AccountSwitchController>(), avatar, parent);
    };
    AppPages::setPage(RouteId::mainAccountSwitch, std::move(entry));
}

}  // namespace zk
