// Digital signatures chosen by a numeric id or a name; keys and signatures
// cross the interface as standard Base64 text.
#pragma once

#include "platform/keys/ml_dsa_impl.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {

struct KeyPairBase64 {
    QString publicKey;
    QString privateKey;
};

class Signer {
public:
    virtual ~Signer() = default;

    // A new member for the id or name (lower-cased); unknown texts give Ed25519.
    static std::unique_ptr<Signer> create(const QString& idOrName);
    // verify of create's member for the numeric id, over raw bytes.
    static bool verifyBytes(int id, const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey);

    virtual QString scheme() const = 0;
    virtual QCoro::Task<KeyPairBase64> generateKeyPair() = 0;
    virtual QCoro::Task<> setPrivateKey(QString privateKey) = 0;
    virtual QCoro::Task<QString> sign(QByteArray message) = 0;
    virtual QCoro::Task<bool> verify(QByteArray message, QString signature, QString publicKey) = 0;
    // Preparation awaited when a signer is bound to a session; nothing to do here.
    virtual QCoro::Task<> prepare() { co_return; }
};

class Ed25519Signer : public Signer {
public:
    ~Ed25519Signer() override;
    QString scheme() const override { return QStringLiteral("ed25519"); }
    // The pair is not kept: setPrivateKey is needed before sign.
    QCoro::Task<KeyPairBase64> generateKeyPair() override;
    // 32 bytes: a seed. 64 bytes: seed then public key, which must be the seed's
    // own public key. Fewer than 32 bytes: CryptoRangeError; other lengths and a
    // mismatching public half: CryptoArgumentError.
    QCoro::Task<> setPrivateKey(QString privateKey) override;
    QCoro::Task<QString> sign(QByteArray message) override;
    QCoro::Task<bool> verify(QByteArray message, QString signature, QString publicKey) override;

    void setPrivateKeyBytes(const QByteArray& key);

private:
    QByteArray m_seed;
    QByteArray m_publicKey;
};

// ECDSA on the NIST and brainpool curves (fixed-width x||y, d, r||s).
class BrainpoolSigner : public Signer {
public:
    BrainpoolSigner(QString curveName, int width);
    ~BrainpoolSigner() override;
    QString scheme() const override { return m_curveName; }
    int width() const { return m_width; }
    QCoro::Task<KeyPairBase64> generateKeyPair() override;
    QCoro::Task<> setPrivateKey(QString privateKey) override;
    QCoro::Task<QString> sign(QByteArray message) override;
    QCoro::Task<bool> verify(QByteArray message, QString signature, QString publicKey) override;

private:
    QString m_curveName;
    int m_width;
    QByteArray m_privateKey;  // d, fixed width
};

class MlDsaSigner : public Signer {
public:
    explicit MlDsaSigner(const QString& set) : m_impl(set) {}
    QString scheme() const override { return m_impl.algorithm(); }
    QCoro::Task<KeyPairBase64> generateKeyPair() override;
    QCoro::Task<> setPrivateKey(QString privateKey) override;
    QCoro::Task<QString> sign(QByteArray message) override;
    QCoro::Task<bool> verify(QByteArray message, QString signature, QString publicKey) override;

private:
    MlDsaImpl m_impl;
};

// Named but not available: every operation throws UnimplementedError.
class SlhDsaSigner : public Signer {
public:
    explicit SlhDsaSigner(QString set) : m_set(std::move(set)) {}
    QString scheme() const override { return m_set; }
    QCoro::Task<KeyPairBase64> generateKeyPair() override;
    QCoro::Task<> setPrivateKey(QString privateKey) override;
    QCoro::Task<QString> sign(QByteArray message) override;
    QCoro::Task<bool> verify(QByteArray message, QString signature, QString publicKey) override;

private:
    [[noreturn]] void unavailable() const;
    QString m_set;
};

}  // namespace zk
