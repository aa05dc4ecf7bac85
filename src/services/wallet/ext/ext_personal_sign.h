// Asks the external wallet holding a bound address to sign a text with
// "personal_sign" over its live WalletConnect session (refund proofs use it).
// Every failure is an ExtSignFailure whose key the caller shows.
#pragma once

#include "core/one_shot_timer.h"
#include "services/wallet/ext/ext_address.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

namespace zk {

class ExtWalletService;

class ExtSignFailure : public std::runtime_error {
public:
    explicit ExtSignFailure(QString key)
        : std::runtime_error("ExtSignFailure(" + key.toStdString() + ")"), m_key(std::move(key)) {}
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// The signature ("0x" and 130 hex digits). The session is looked for on chainId
// (when above 0), then on the configuration's other chains in order; the wallet
// gets at most limit to answer. timers: startOneShot when empty. The caller
// hands in the account's external-wallet service (none: unavailable).
QCoro::Task<QString> extPersonalSign(ExtWalletService* service, ExtAddress address, QString text, qint64 chainId,
                                     OneShotTimerFactory timers = {},
                                     std::chrono::milliseconds limit = std::chrono::seconds(300));

}  // namespace zk
