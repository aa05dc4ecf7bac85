// The recovery-phrase backup page: the wallet password unlocks the words from
// the vault, they are shown, a few are asked back and the account's state
// records the backup. The words live only from a successful unlock until the
// check starts, the page is finished or closed; the password key is
// zero-filled before the unlock completes.
#pragma once

#include "features/wallet/setup/wallet_flow_controller.h"

#include <QList>
#include <QStringList>

namespace zk {

enum class WalletBackupStep { checking, password, show, verify, done };

class WalletBackupController : public WalletFlowController {
    Q_OBJECT
public:
    explicit WalletBackupController(WalletSetupDeps deps, QObject* parent = nullptr);
    ~WalletBackupController() override;

    void onInit() override;

    const Rx<WalletBackupStep>& step() const { return m_step; }
    const Rx<bool>& alreadyBackedUp() const { return m_alreadyBackedUp; }
    const QStringList& words() const { return m_words; }
    const QList<int>& positions() const { return m_positions; }

    QCoro::Task<WalletVaultState> vaultStatus();
    // None on success, else the text to show.
    QCoro::Task<std::optional<QString>> unlock(QString password);
    void toVerify();
    void backToShow();
    void verified();
    void finish();

protected:
    void start() override;
    void wipeSecrets() override;

private:
    QCoro::Task<> runVerified();

    Rx<WalletBackupStep> m_step{WalletBackupStep::checking};
    Rx<bool> m_alreadyBackedUp{false};
    QStringList m_words;
    QList<int> m_positions;
    bool m_saving = false;
};

}  // namespace zk
