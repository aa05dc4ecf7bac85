// The send page between a prepared plan and the broadcast: the confirm sheet,
// opened once for each plan the form shows (the local wallet's or an external
// payer's), what a sheet left unconfirmed withdraws, Bitcoin's fee tier, the
// recalculation of a native coin short of its fee, and the confirmation that
// signs the plan and starts the broadcast. Nothing changes once a signed
// transfer is held.
#pragma once

#include "features/wallet/send/wallet_send_context.h"
#include "features/wallet/send/wallet_send_rules.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class WalletSendForm;
class WalletSendPayer;
class WalletSendSigner;
class WalletSendTracker;

class WalletSendConfirm : public QObject {
public:
    // show: opens the page's confirm sheet (external: the external payer's) and answers what the user did.
    using Show = std::function<QCoro::Task<WalletConfirmResult>(bool external)>;

    WalletSendConfirm(WalletSendContext& context, WalletSendForm& form, WalletSendSigner& signer, WalletSendTracker& tracker,
                      WalletSendPayer& payer, Show show);

    // Opens the sheet of a plan the form now shows, unless one is open; only where the page has the sheet.
    void offer();
    // Drops the plan of that serial.
    void cancel(int planSerial);
    QCoro::Task<> switchTier(QString tier);
    // True when the signed transaction passed its checks and the broadcast started.
    QCoro::Task<bool> confirm(int planSerial);
    // The plan dropped and the amount set to what the native balance leaves after the
    // fee; the amount text, or none (a token, a fixed amount, or while confirming).
    QCoro::Task<std::optional<QString>> recalcAll(WalletSendPlan plan);

private:
    QCoro::Task<> sheet(bool external);

    WalletSendContext& m_context;
    WalletSendForm& m_form;
    WalletSendSigner& m_signer;
    WalletSendTracker& m_tracker;
    WalletSendPayer& m_payer;
    Show m_show;
    bool m_open = false;  // a confirm sheet shows the plan
};

}  // namespace zk
