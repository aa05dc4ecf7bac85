#include "app/startup/register_signin.h"

#include "core/registry.h"
#include "services/account/step_up/wallet_ports.h"

namespace zk {

void registerSignin(WalletPorts& wallet) {
    auto* defaults = Registry::instance().put(std::make_unique<WalletPortDefaults>(), {}, true);
    defaults->fillMissing(wallet);
}

}  // namespace zk
