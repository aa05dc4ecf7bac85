// The software-wallet notice ("/main/wallet_soft_intro"): the risk statements
// of keys kept in software, one acknowledgement, then the way on to import or
// create, which then skip their own risk step.
#pragma once

#include "features/wallet/setup/wallet_flow_controller.h"

namespace zk {

class WalletSoftIntroController : public WalletFlowController {
    Q_OBJECT
public:
    explicit WalletSoftIntroController(WalletSetupDeps deps, QObject* parent = nullptr);

    void onInit() override;

    const Rx<bool>& riskAck() const { return m_riskAck; }
    const Rx<bool>& hasRegistered() const { return m_hasRegistered; }
    QStringList riskTexts() const { return walletSoftRiskTexts(channel().walletTier()); }

    void setRiskAck(bool value) { m_riskAck.set(value); }
    void toCreate() { open(RouteId::mainWalletCreate); }
    void toImport() { open(RouteId::mainWalletImport); }

protected:
    void start() override;

private:
    void open(RouteId id);
    QCoro::Task<> loadRegistered();

    Rx<bool> m_riskAck{false};
    Rx<bool> m_hasRegistered{false};
};

}  // namespace zk
