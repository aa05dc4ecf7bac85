// The create-wallet page: the risk statements, a new wallet password, the
// vault makes the wallet and answers its words, the words are shown once and
// a few of them asked back, then the state is recorded and the addresses are
// registered. The words and the password key live only from the end of
// creation until registration begins; closing the page wipes them, and a
// wallet the vault keeps only after a commit is discarded when the words were
// never verified.
#pragma once

#include "features/wallet/setup/wallet_flow_controller.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace zk {

enum class WalletCreateStep { checking, risk, password, creating, show, verify, registering, done };

class WalletCreateController : public WalletFlowController {
    Q_OBJECT
public:
    WalletCreateController(WalletSetupDeps deps, WalletFlowArgs args = {}, QObject* parent = nullptr);
    ~WalletCreateController() override;

    void onInit() override;

    const Rx<WalletCreateStep>& step() const { return m_step; }
    const Rx<bool>& riskAck() const { return m_riskAck; }
    const Rx<std::optional<QString>>& passwordError() const { return m_passwordError; }
    const Rx<std::optional<WalletRegistration>>& registration() const { return m_registration; }
    const QStringList& words() const { return m_words; }
    const QList<int>& positions() const { return m_positions; }
    bool holdsKey() const { return !m_key.isEmpty(); }
    // The password key while held (a shared copy sees the zeros of the wipe).
    const QByteArray& passwordKey() const { return m_key; }
    bool committed() const { return m_committed; }
    bool softRisk() const { return prelogin() && software(); }
    bool nativeBusy() const override {
        return m_step.get() == WalletCreateStep::creating || m_step.get() == WalletCreateStep::registering;
    }
    // The risk step's texts: the software-wallet ones before login on a software tier.
    QString riskTitle() const;
    QStringList riskTexts() const;
    QString riskAckText() const;

    bool acceptRisk(bool value);
    void toPassword();
    void createWith(QString password);
    void toVerify();
    void backToShow();
    void verified();
    void finish() { backHome(); }

protected:
    void start() override;
    void wipeSecrets() override;

private:
    QCoro::Task<> runCreate(QString password);
    QCoro::Task<> runVerified();
    void dropWords();

    Rx<WalletCreateStep> m_step{WalletCreateStep::checking};
    Rx<bool> m_riskAck{false};
    Rx<std::optional<QString>> m_passwordError;
    Rx<std::optional<WalletRegistration>> m_registration;
    QStringList m_words;
    QList<int> m_positions;
    QByteArray m_key;
    bool m_committed = false;
};

}  // namespace zk
