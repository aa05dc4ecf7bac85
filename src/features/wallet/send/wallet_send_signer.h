// The send page's prepare-and-sign step: the server prepares the form's
// transfer, the request must say exactly what the form says (and Bitcoin's fee
// tiers are the vault's plans), the vault signs it behind the wallet password,
// and the signed transaction must be the request, signed by the vault's own
// address. What comes out is a signed-transfer value the tracker saves and sends.
#pragma once

#include "core/rx.h"
#include "features/wallet/send/wallet_send_context.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class WalletSendForm;
class WalletSendRelay;

// A transaction signed for the plan, and the pending record it is saved as.
struct WalletSignedTransfer {
    QString network;
    QString family;
    QString raw;
    WalletPendingTx record;
};

class WalletSendSigner : public QObject {
public:
    WalletSendSigner(WalletSendContext& context, WalletSendForm& form, WalletSendRelay& relay);

    // The plan for input; none with the reason in the form's error (or note). mayGo answers whether
    // preparing may go on for the asset (no earlier transfer of it may have reached the chain).
    QCoro::Task<std::optional<WalletSendPlan>> prepare(WalletSendInput input,
                                                       std::function<QCoro::Task<bool>(WalletSendAsset)> mayGo);
    // Bitcoin: the plan again at another fee tier.
    QCoro::Task<> switchTier(QString tier);
    // Drops the plan of that serial, unless it is being confirmed.
    void cancel(int planSerial);
    // Drops the plan and the form's input it was made for.
    void clear();
    // The page closed: the input goes; the plan stays shown.
    void dispose() { m_input.reset(); }
    // Signs the current plan of that serial and checks what the vault signed. take gets the value before
    // confirming ends; none with the reason in confirmError() (or nothing shown when the user left).
    QCoro::Task<std::optional<WalletSignedTransfer>> sign(int planSerial, std::function<void(const WalletSignedTransfer&)> take);
    // Whether the vault's address of the family is from.
    QCoro::Task<bool> signerIs(QString family, QString from);

    // --- state
    const Rx<bool>& switchingTier() const { return m_switchingTier; }
    const Rx<QString>& confirmError() const { return m_confirmError; }
    const Rx<std::optional<WalletSendPlan>>& plan() const { return m_plan; }
    const std::optional<WalletSendInput>& input() const { return m_input; }

private:
    QCoro::Task<std::optional<WalletSendPlan>> planTiers(WalletSendPlan plan, wallet::BitcoinTransferRequest request);
    QCoro::Task<std::optional<QString>> unlockAndSign(const wallet::WalletSignRequest& request);

    WalletSendContext& m_context;
    WalletSendForm& m_form;
    WalletSendRelay& m_relay;
    std::optional<WalletSendInput> m_input;
    int m_planSerial = 0;
    Rx<bool> m_switchingTier{false};
    Rx<QString> m_confirmError;
    Rx<std::optional<WalletSendPlan>> m_plan;
};

}  // namespace zk
