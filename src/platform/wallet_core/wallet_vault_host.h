// The desktop key vault: the native side of the channel "com.quelt.zemko/wallet".
//
// One file per account in a private folder (0700): "<hex of the serial
// number>.wallet", mode 0600, a JSON object whose public part is the version,
// the salt, the five addresses, the count of failed unlocks and the end of a
// lock-out; its "sealed" part is the phrase's entropy, sealed with
// XChaCha20-Poly1305 under the 32-byte password key the app derives (Argon2id
// of the password with the stored salt) and bound to the serial number. The
// phrase, the seed and the keys are never written.
//
// Every operation runs under one lock file of the folder and does its reading,
// sealing and writing on a worker; a file is replaced by a rename. Secrets are
// held in SecureBytes and the key bytes handed in are never copied out of it.
//
// A record that cannot be read (not a plain file, not ours to read, not JSON,
// another version) counts as a wallet for "exists" and is removed unread by
// "delete"; every other method refuses it with a "vault.corrupt…" or
// "vault.version" detail. A create cut off before its commit or discard (its
// process gone) is discarded by the first call of the next process.
//
// Failures are WalletException; channelHandler turns them into the channel's
// errors (code = the kind's name, message = the detail).
#pragma once

#include "platform/wallet_core/wallet_error.h"

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zk::wallet {

inline constexpr char kWalletChannelName[] = "com.quelt.zemko/wallet";

// The longest wait before the next try after this many failed unlocks: none up
// to 4, then 30 s, 60 s, 300 s and 900 s from 8 on.
qint64 walletWaitCapMs(int failures);

class WalletVaultHost {
public:
    struct Options {
        QString folder;                        // the vault's private folder
        std::function<qint64()> nowMs;         // wall clock in ms; the system's when empty
        std::chrono::milliseconds lockWait{10000};
    };
    explicit WalletVaultHost(Options options);

    // One channel method; its result value, or a WalletException. Methods:
    // "biometricAvailable", "create", "import", "exportMnemonic", "signTx",
    // "planTx", "signDigest", "addresses", "exists", "verifyPassword",
    // "changePassword", "setBiometric", "saltGet", "saltPut", "delete", and the
    // vault's own "status", "commitCreated" and "discardCreated".
    QCoro::Task<QVariant> call(QString method, QVariant args) const;

    // The channel's native handler over call (WalletException becomes a
    // PlatformChannelError with the kind's name as its code).
    std::function<QCoro::Task<QVariant>(const QString&, const QVariant&)> channelHandler() const;

    // The file of an account (for tests and the folder's clean-up).
    QString fileOf(const QString& sn) const;
    const QString& folder() const { return m_options.folder; }

private:
    Options m_options;
    std::shared_ptr<std::atomic<bool>> m_swept = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace zk::wallet
