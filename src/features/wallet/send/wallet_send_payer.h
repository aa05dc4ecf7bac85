// Who pays on the send page: the local wallet when the vault holds one for the
// account, or an external address bound to it (WalletSendExt, made on first
// use). It answers which payers may pay on a network, opens the payer sheet and
// switches the page to the chosen payer, which loads the form again.
#pragma once

#include "features/wallet/send/wallet_send_context.h"
#include "features/wallet/send/wallet_send_form.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <utility>

namespace zk {

class WalletSendExt;
class WalletSendRelay;
class WalletSendSigner;
class WalletSendTracker;

class WalletSendPayer : public QObject {
public:
    // reload: the page's load; canNext: whether the form may go on; planChanged:
    // the external payer published or dropped its plan.
    WalletSendPayer(WalletSendContext& context, WalletSendForm& form, WalletSendSigner& signer, WalletSendTracker& tracker,
                    WalletSendRelay& relay, std::function<QCoro::Task<>()> reload, std::function<bool()> canNext,
                    std::function<void()> planChanged);
    ~WalletSendPayer() override;

    // The external payer part, made on first use.
    WalletSendExt& ext();
    // Null until something asked for it.
    WalletSendExt* extIfMade() const { return m_ext.get(); }

    // The vault holds a wallet of the account that can sign here (set by the load).
    bool localAvailable() const { return m_localAvailable; }
    void setLocalAvailable(bool on) { m_localAvailable = on; }
    // The chosen payer is external and its wallet is not connected.
    bool notConnected() const;
    // The payers that may pay on network: the local wallet first, then the external ones (none for a sign request).
    QList<WalletSource> options(const WalletNetwork& network) const;
    // The form offers a choice: two payers or more for the chosen asset.
    bool selectable() const;
    // The payer sheet, then the chosen payer.
    QCoro::Task<> pick();
    // Switches to source on the form: stored as the account's choice, the form and plan cleared, loaded again.
    QCoro::Task<> select(WalletSource source);
    // Send-all of a native coin by an external payer; none for the local wallet.
    WalletSendForm::ExternalFill externalFill();

    // The external prepare step's answer, kept until asked once.
    void setExtReady(bool ready) { m_extReady = ready; }
    bool takeExtReady() { return std::exchange(m_extReady, false); }

    void dispose();

private:
    WalletSendContext& m_context;
    WalletSendForm& m_form;
    WalletSendSigner& m_signer;
    WalletSendTracker& m_tracker;
    WalletSendRelay& m_relay;
    std::function<QCoro::Task<>()> m_reload;
    std::function<bool()> m_canNext;
    std::function<void()> m_planChanged;
    QMetaObject::Connection m_planSub;
    bool m_localAvailable = false;
    bool m_extReady = false;
    std::unique_ptr<WalletSendExt> m_ext;
};

}  // namespace zk
