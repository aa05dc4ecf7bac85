// Personal signing over a WalletConnect session, and reading recorded wallet
// answers straight from an account's vault while no host runs it.
#pragma once

#include "services/wallet/ext/wc/wc_types.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace zk {

class WcDapp;
class WcVault;
class WcVaultSource;

// A signing failure with its translation key ("wallet_ext_sign_timeout",
// "wallet_ext_sign_failed"); its text is "ExtSignFailure(<key>)".
class WcSignFailure : public std::runtime_error {
public:
    explicit WcSignFailure(QString key)
        : std::runtime_error("ExtSignFailure(" + key.toStdString() + ")"), m_key(std::move(key)) {}
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// The "personal_sign" params: "0x" + hex of the text's UTF-8 bytes, then the address.
Json wcPersonalSignParams(const QString& text, const QString& address);
// Whether an answer is a 65-byte signature in hex after "0x".
bool wcIsSignature(const Json& answer);

// Asks the wallet of the session to sign the text; waits at most the limit.
// A wallet's JSON-RPC error passes through for the caller to map; a time-out
// or an answer that is no signature is a WcSignFailure.
QCoro::Task<QString> wcPersonalSign(WcDapp& dapp, QString topic, qint64 chainId, QString text, QString address,
                                    std::chrono::milliseconds limit = std::chrono::seconds(300));

// The recorded answers of the ids, read under the account's run lock; any
// problem (lock held by a running host, vault unreadable) gives an empty map.
QCoro::Task<std::map<qint64, JsonRpcRecordView>> wcReadHistory(std::shared_ptr<WcVault> vault, QString sn,
                                                               QList<qint64> ids);
// The same over the process's vault for the dapp role; none: the empty map.
QCoro::Task<std::map<qint64, JsonRpcRecordView>> wcReadHistoryOn(const WcVaultSource* source, QString sn,
                                                                 QList<qint64> ids);

}  // namespace zk
