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

// A server value of the wrong length.

class Exchanger {
public:
    virtual ~Exchanger() = default;

    // A new member for the id or name (lower-cased); unknown texts give X25519.
    static std::unique_ptr<Exchanger> create(const QString& idOrName);

    virtual QString scheme() const = 0;
    // The client's public value as Base64 ("" when the scheme has none before the exchange).
    virtual QCoro::Task<QString> generateKeyPair() = 0;
    // Base64 of the shared secret (of the combination input for the hybrid).
    virtual QCoro::Task<QString> exchange(QByteArray serverValue) = 0;
    // Base64 of what the client sends instead of its public key ("" for (EC)DH).
    virtual QString ciphertext() const { return {}; }
};

class X25519Exchanger : public Exchanger {
public:
    ~X25519Exchanger() override;
    QString scheme() const override { return QStringLiteral("x25519"); }
    QCoro::Task<QString> generateKeyPair() override;
    QCoro::Task<QString> exchange(QByteArray serverValue) override;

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
    QCoro::Task<QString> generateKeyPair() override;
    QCoro::Task<QString> exchange(QByteArray serverValue) override;

private:
    QString m_curveName;
    int m_width;
    QByteArray m_privateKey;
};

class MlKemExchanger : public Exchanger {
public:
    explicit MlKemExchanger(QString set) : m_set(std::move(set)) {}
    QString scheme() const override { return m_set; }
    QCoro::Task<QString> generateKeyPair() override;
    QCoro::Task<QString> exchange(QByteArray serverValue) override;
    QString ciphertext() const override { return m_ciphertext; }

private:
    QString m_set;
    QString m_ciphertext;
};

class HybridX25519MlKemExchanger : public Exchanger {
public:
    static constexpr const char* kLabel = "kiv-kex-x25519-mlkem1024-v1";
    QString scheme() const override { return QStringLiteral("x25519_mlkem1024"); }
    QCoro::Task<QString> generateKeyPair() override;
    QCoro::Task<QString> exchange(QByteArray serverValue) override;
    QString ciphertext() const override { return m_ciphertext; }

private:
    QString m_ciphertext;
};

}  // namespace zk
