// Puts the create-wallet page at "/main/wallet_create", the import page at
// "/main/wallet_import", the backup page at "/main/wallet_backup" and the
// software-wallet notice at "/main/wallet_soft_intro", and makes the wallet
// ports' password sheet.
#pragma once

#include "features/wallet/setup/wallet_flow_controller.h"

#include <functional>
#include <memory>

namespace zk {

class OverlayHost;
struct WalletPorts;

// The password sheet other areas ask before a local signature, over the window's overlay.
class WalletPasswordSheetPort : public WalletPasswordSheet {
public:
    WalletPasswordSheetPort(TimeSource time, AppLifecycle* lifecycle, std::function<OverlayHost*()> host)
        : m_time(std::move(time)), m_lifecycle(lifecycle), m_host(std::move(host)) {}
    QCoro::Task<bool> show(QString title, WalletVaultStatus status, Check check) override;

private:
    TimeSource m_time;
    AppLifecycle* m_lifecycle;
    std::function<OverlayHost*()> m_host;
};

// deps: what each visit's controller is built with; the route's arguments add the risk flag.
void registerWalletSetupPages(std::shared_ptr<const WalletSetupDeps> deps);

}  // namespace zk
