// Key agreement of the session key exchange: classic ECDH, ML-KEM and the
// X25519 + ML-KEM-1024 hybrid, chosen by the server's one-byte id.
#pragma once

#include "core/kex_peer_data_error.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

namespace zk {

namespace primitives {
class EcAgreementKey;
}

// A server value of the wrong length.

class Exchanger {
public:
    virtual ~Exchanger() = default;

    // A new member for the id or name (lower-cased); unknown texts give X25519.
    static std::unique_ptr<Exchanger> create(const QString& idOrName);

    virtual QString scheme() const = 0;
    // The steps in bytes, as the agreement passes them on: the client's public
    // value (empty when the scheme has none before the exchange), the shared
    // secret (the combination input for the hybrid; the caller zero-fills it)
    // and what the client sends instead of its public key (empty for (EC)DH).
    virtual QCoro::Task<QByteArray> generateKeyPairRaw() = 0;
    virtual QCoro::Task<QByteArray> exchangeRaw(QByteArray serverValue) = 0;
    virtual QByteArray ciphertextRaw() const { return {}; }

    // The same as Base64 text.
    QCoro::Task<QString> generateKeyPair();
    QCoro::Task<QString> exchange(QByteArray serverValue);
    QString ciphertext() const;
};

class X25519Exchanger : public Exchanger {
public:
    ~X25519Exchanger() override;
    QString scheme() const override { return QStringLiteral("x25519"); }
    QCoro::Task<QByteArray> generateKeyPairRaw() override;
    QCoro::Task<QByteArray> exchangeRaw(QByteArray serverValue) override;

private:
    QByteArray m_privateKey;
    QByteArray m_publicKey;
};

// ECDH on the NIST and brainpool curves.
class BrainpoolExchanger : public Exchanger {
public:
    BrainpoolExchanger(QString curveName, int width);
    ~BrainpoolExchanger() override;
    QString scheme() const override { return m_curveName; }
    QCoro::Task<QByteArray> generateKeyPairRaw() override;
    QCoro::Task<QByteArray> exchangeRaw(QByteArray serverValue) override;

private:
    QString m_curveName;
    int m_width;
    // The generated pair as the library holds it, used as it is by the agreement.
    std::unique_ptr<primitives::EcAgreementKey> m_key;
};

class MlKemExchanger : public Exchanger {
public:
    explicit MlKemExchanger(QString set) : m_set(std::move(set)) {}
    QString scheme() const override { return m_set; }
    QCoro::Task<QByteArray> generateKeyPairRaw() override;
    QCoro::Task<QByteArray> exchangeRaw(QByteArray serverValue) override;
    QByteArray ciphertextRaw() const override { return m_ciphertext; }

private:
    QString m_set;
    QByteArray m_ciphertext;
};

class HybridX25519MlKemExchanger : public Exchanger {
public:
    static constexpr const char* kLabel = "kiv-kex-x25519-mlkem1024-v1";
    QString scheme() const override { return QStringLiteral("x25519_mlkem1024"); }
    QCoro::Task<QByteArray> generateKeyPairRaw() override;
    QCoro::Task<QByteArray> exchangeRaw(QByteArray serverValue) override;
    QByteArray ciphertextRaw() const override { return m_ciphertext; }

private:
    QByteArray m_ciphertext;
};

}  // namespace zk
