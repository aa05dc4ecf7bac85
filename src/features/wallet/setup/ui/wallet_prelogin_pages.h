// The create and import pages as the sign-in shows them before an account
// exists: a plain page above the shells with its own bar, whose controller
// acts on the attempt's staging number and closes the page with the wallet's
// session (none when the person left).
#pragma once

#include "features/wallet/setup/wallet_flow_controller.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace zk {

class RootNavigator;
class WalletPreloginStash;

// The page of one pre-login setup: owns its controller from onInit to onClose.
class WalletPreloginPage : public QWidget {
    Q_OBJECT
public:
    using ViewFactory = std::function<QWidget*(WalletFlowController& controller)>;
    // back: the bar's back action (refused while the vault works).
    WalletPreloginPage(QString titleKey, std::unique_ptr<WalletFlowController> controller, const ViewFactory& view,
                       std::function<void()> back, QWidget* parent = nullptr);
    ~WalletPreloginPage() override;
    WalletFlowController& controller() const { return *m_controller; }

private:
    std::unique_ptr<WalletFlowController> m_controller;
};

class WalletPreloginPages : public WalletPreloginSetup {
public:
    // deps: those of the signed-in pages; the pre-login actions replace theirs.
    WalletPreloginPages(std::shared_ptr<const WalletSetupDeps> deps, WalletPreloginStash* stash,
                        std::function<RootNavigator*()> navigator)
        : m_deps(std::move(deps)), m_stash(stash), m_navigator(std::move(navigator)) {}

    // mode "import" or anything else for create.
    QCoro::Task<WalletPreloginSessionPtr> open(QString mode, WalletPreloginHandoffPtr handoff) override;

private:
    std::shared_ptr<const WalletSetupDeps> m_deps;
    WalletPreloginStash* m_stash;
    std::function<RootNavigator*()> m_navigator;
};

}  // namespace zk
