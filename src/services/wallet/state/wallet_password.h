// The wallet password turned into the vault's key: Argon2id (64 MiB, 3 passes,
// 4 lanes, 32 bytes) of the password with the account's salt, which the vault
// keeps beside the account's wallet. Older releases kept the salt in the
// operating system's secure key storage ("wallet_salt_<sn>", then "..._v2");
// such a copy is moved into the vault on first use and deleted with the
// wallet, and nothing new is ever written there.
//
// Salt reads, creation, copies and legacy deletion run one at a time in call
// order (a failed one does not block the next); Argon2id runs outside that
// lock on a worker. Every key handed out is the caller's to wipe
// (walletWipe); keys made here and not handed out are wiped on every path.
#pragma once

#include "models/wallet/common/wallet_exception.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/wallet_signer.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zk {

// A refused argument of the wallet password ("sn" or "password").
class WalletPasswordArgumentError : public std::invalid_argument {
public:
    explicit WalletPasswordArgumentError(QString name, const QString& message)
        : std::invalid_argument(message.toStdString()), m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// The salt copies of earlier releases in the secure key storage, as base64:
// read moves the oldest key to the current one ("_v2"), peek never writes.
class MigratingWalletSaltStore {
public:
    explicit MigratingWalletSaltStore(SecureKeyStorage* storage, std::function<void(const QString&)> log = {});
    static QString currentKey(const QString& key) { return key + QStringLiteral("_v2"); }

    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<std::optional<QString>> peek(QString key);
    QCoro::Task<> remove(QString key);

private:
    SecureKeyStorage* m_storage;  // null: no legacy copies on this device
    std::function<void(const QString&)> m_log;
};

class WalletPassword {
public:
    using Derive = std::function<QCoro::Task<QByteArray>(QByteArray password, QByteArray salt)>;
    struct Deps {
        IWalletSigner* vault = nullptr;          // required
        SecureKeyStorage* legacy = nullptr;      // the secure key storage; null when there is none
        Derive derive;                           // argon2idDerive when empty
        std::function<void(const QString&)> log; // qWarning when empty
    };
    explicit WalletPassword(Deps deps);
    ~WalletPassword();

    static QString saltKey(const QString& sn) { return QStringLiteral("wallet_salt_") + sn; }

    // The key that opens the account's wallet; WalletException(failed, "wallet
    // salt missing") when no salt exists anywhere.
    QCoro::Task<QByteArray> derive(QString sn, QString password);
    // The key for a wallet being created or imported; makes and stores a salt when none exists.
    QCoro::Task<QByteArray> deriveForNewWallet(QString sn, QString password);
    // Deletes the wallet, checks that it is gone, then drops the legacy salt copies.
    QCoro::Task<> deleteWallet(QString sn);

    // The old and the new key of a password change (the new one always from
    // the vault's salt).
    QCoro::Task<std::pair<QByteArray, QByteArray>> deriveChange(QString sn, QString oldPassword, QString newPassword);
    // Copies the salt of one account to another; false when there was nothing
    // usable to copy or the copy did not persist.
    QCoro::Task<bool> copySalt(QString fromSn, QString toSn);

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace zk
