// A wallet vault for tests over one real secp256k1 key, recording what it was asked.
#pragma once

#include "peer/wallet_login_peer.h"
#include "services/account/step_up/wallet_ports.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace zk::test {

// Ignores the wallet id in all its calls, so any id leads to the same key. Unlocks are recorded
// but not checked when signing.
class KeyVault : public WalletVault {
public:
    QByteArray privateKey = QByteArray::fromHex("4c0ab6625fdd4b97f9725e3f91fdaabefeb6d482746a4af40f53399132fc61c1");
    // Worked out from privateKey, which must be declared first because members are initialised in
    // that order. Assigning another key later does not update it.
    QString address = peer::evm::addressOf(privateKey);
    std::optional<QString> fixedSignature;  // answered instead of a real one
    std::optional<WalletException> signError;
    bool bioAvailable = false, bioOn = false;
    QString rightPassword = QStringLiteral("right");
    QList<QByteArray> derived;  // every key handed out (shares the caller's buffer)
    QList<WalletUnlock> unlocks;
    int signs = 0;

    bool supportsWalletSigning() const override { return true; }
    QCoro::Task<> capabilityReady() override { co_return; }
    // Clearing the address is how a test takes the wallet away.
    QCoro::Task<bool> walletExists(QString) override { co_return !address.isEmpty(); }
    QCoro::Task<QString> evmAddress(QString) override { co_return std::as_const(address); }
    // The call is counted and its unlock recorded before anything can throw, so failed attempts
    // show up too. signError wins over fixedSignature, and a real signature is made when neither
    // is set.
    QCoro::Task<QString> signDigest(QString, QString family, QString digestHex, WalletUnlock unlock) override {
        EXPECT_EQ(family, QStringLiteral("evm"));
        ++signs;
        unlocks << unlock;
        if (signError) throw *signError;
        if (fixedSignature) {
            const QString fixed = *fixedSignature;
            co_return fixed;
        }
        co_return peer::evm::signDigest(privateKey, QByteArray::fromHex(digestHex.toLatin1()));
    }
    QCoro::Task<bool> biometricAvailable() override { co_return bioAvailable; }
    QCoro::Task<bool> biometricOn(QString) override { co_return bioOn; }
    QCoro::Task<WalletVaultStatus> status(QString) override { co_return WalletVaultStatus{}; }
    // A plain SHA-256 of the password is enough here: the same password gives the same 32 bytes,
    // which verifyPassword recomputes.
    QCoro::Task<QByteArray> derivePasswordKey(QString, QString password) override {
        QByteArray key = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
        derived << key;
        co_return key;
    }
    // Compares keys, not passwords. A mismatch throws, and the exception reaches the caller when
    // it awaits the task.
    QCoro::Task<> verifyPassword(QString, QByteArray key) override {
        if (key != QCryptographicHash::hash(rightPassword.toUtf8(), QCryptographicHash::Sha256))
            throw WalletException(WalletError::wrongPassword);
        co_return;
    }
};

}  // namespace zk::test
