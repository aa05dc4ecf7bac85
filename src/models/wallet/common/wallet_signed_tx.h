// A transaction the vault signed, as it returned it, checked for the raw form
// of its family before anything else looks at it: "0x" hex (evm), lower-case
// hex (btc), a JSON object text (tron), standard base64 (sol).
#pragma once

#include "core/json.h"

#include <QString>

namespace zk {

class WalletSignRequest;

class WalletSignedTx {
public:
    // Fails with "wallet.family", "wallet.tx", "wallet.tx.size",
    // "wallet.tx.number" or "wallet.network".
    static WalletSignedTx checked(const QString& network, const QString& family, const QString& raw);
    // The request's network must be network (Tron requests carry none), then checked.
    static WalletSignedTx fromSigner(const QString& network, const WalletSignRequest& request, const QString& raw);

    const QString& network() const { return m_network; }
    const QString& family() const { return m_family; }
    const QString& raw() const { return m_raw; }
    // What goes to "/wallet/broadcast" as "tx": the parsed object for Tron, the raw text otherwise.
    Json payload() const;

private:
    WalletSignedTx(QString network, QString family, QString raw)
        : m_network(std::move(network)), m_family(std::move(family)), m_raw(std::move(raw)) {}

    QString m_network;
    QString m_family;
    QString m_raw;
};

}  // namespace zk
