// ML-DSA (FIPS 204) signatures of one parameter set over the PQClean code.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

struct MlDsaKeyPair {
    QString privateKey;  // standard Base64
    QString publicKey;   // standard Base64
};

struct MlDsaSizes {
    int publicKey = 0;
    int secretKey = 0;
    int signature = 0;
};

class MlDsaImpl {
public:
    // algorithm: "ML-DSA-44", "ML-DSA-65" or "ML-DSA-87"; another name fails at first use.
    explicit MlDsaImpl(QString algorithm);
    ~MlDsaImpl();
    MlDsaImpl(const MlDsaImpl&) = delete;
    MlDsaImpl& operator=(const MlDsaImpl&) = delete;

    const QString& algorithm() const { return m_algorithm; }
    bool hasPrivateKey() const { return !m_privateKey.isEmpty(); }

    // Makes a key pair, keeps its private key and answers both keys.
    QCoro::Task<MlDsaKeyPair> generateKeyPair();
    // Keeps the decoded private key (its length is checked when signing).
    void setPrivateKey(const QString& privateKeyBase64);
    // Signs with the kept private key (empty context); fails without one.
    QCoro::Task<QString> sign(QByteArray message);
    // Verifies against the given public key. A key of the wrong length, an empty
    // signature or one longer than the set allows fail with CryptoArgumentError.
    QCoro::Task<bool> verify(QByteArray message, QString signatureBase64, QString publicKeyBase64);

    // Synchronous cores (also used by background workers and test vectors).
    QByteArray signBytes(const QByteArray& message, const QByteArray& context = {}) const;
    static bool verifyBytes(const QString& algorithm, const QByteArray& message, const QByteArray& signature,
                            const QByteArray& publicKey, const QByteArray& context = {});
    // Deterministic key pair from a 32-byte seed (FIPS 204 ML-DSA.KeyGen_internal).
    static MlDsaKeyPair keyPairFromSeed(const QString& algorithm, const QByteArray& seed);
    static MlDsaSizes sizes(const QString& algorithm);

private:
    QString m_algorithm;
    QByteArray m_privateKey;
};

}  // namespace zk
