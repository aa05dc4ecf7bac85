// The send page's load: the account and whether the vault holds its wallet, the
// payer (a reopened external payment, the preset's or the stored choice), then
// for the local wallet the vault's and the registered addresses, the net's
// configuration, a transfer saved before a restart, the assets the own
// addresses may send (narrowed by a sign request, a chat peer or a shop order),
// the chosen asset and its balances. Every step drops what an older load or a
// closed page asked for.
#pragma once

#include "features/wallet/send/wallet_send_context.h"
#include "platform/wallet_core/wallet_requests.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

class WalletSendForm;
class WalletSendPayer;
class WalletSendRelay;
class WalletSendTracker;

// The addresses the page sends from (family -> address) and the families it leaves out.
struct WalletSendOwn {
    QMap<QString, QString> own;
    QStringList unregistered;
};

// Of the families the configuration uses, those whose registered address is the
// vault's own; the rest are unregistered. While the vault needs repair it cannot
// say its addresses, and the registered ones are taken as they are.
WalletSendOwn walletSendOwnAddresses(const WalletConfig& config, const QMap<QString, QString>& registered,
                                     const std::optional<wallet::WalletAddresses>& vault, bool needsRepair);

class WalletSendLoader : public QObject {
public:
    WalletSendLoader(WalletSendContext& context, WalletSendForm& form, WalletSendTracker& tracker, WalletSendRelay& relay,
                     WalletSendPayer& payer);

    QCoro::Task<> load();

private:
    // The local wallet's form, from the vault's addresses to the chosen asset's balances.
    QCoro::Task<> loadLocal(quint64 ticket);
    // The asset the form starts on: the one shown before, else the preset network's first, else the first.
    WalletSendAsset firstAsset(const QList<WalletSendAsset>& assets, const WalletConfig& config) const;

    WalletSendContext& m_context;
    WalletSendForm& m_form;
    WalletSendTracker& m_tracker;
    WalletSendRelay& m_relay;
    WalletSendPayer& m_payer;
};

}  // namespace zk
