// Symmetric ciphers of the sealed-data envelope, chosen by a one-byte id.
// The operations are synchronous so that background workers can open sealed
// data without the UI thread; CryptoUtil gives the asynchronous entry points.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

namespace zk {

// What one seal or open hands to the cipher: private copies of the per-message
// key and the salt, and the header to authenticate. Zero-filled when disposed,
// and at the latest when it goes out of scope.
class CipherState {
public:
    CipherState(QByteArray header, const QByteArray& key, const QByteArray& salt);
    ~CipherState();
    CipherState(const CipherState&) = delete;
    CipherState& operator=(const CipherState&) = delete;
    void dispose();

    QByteArray key;
    QByteArray salt;
    QByteArray aad;
};

class Cipher {
public:
    virtual ~Cipher() = default;

    // "1"/"aesgcm" or "2"/"xchacha20" (compared in lower case); anything else
    // throws CryptoArgumentError "Unsupported crypto algorithm: " + the text.
    static std::shared_ptr<Cipher> create(const QString& idOrName);

    virtual QByteArray deriveKey(const QByteArray& key, const QByteArray& salt, const QByteArray& info) const = 0;
    virtual QList<int> id() const = 0;
    virtual QByteArray info() const = 0;
    virtual QString name() const = 0;
    // Ciphertext followed by the 16-byte tag, under the state's key unchanged.
    virtual QByteArray seal(const CipherState& state, const QByteArray& plain) const = 0;
    // Splits off the 16-byte tag; CryptoRangeError when shorter, CryptoAuthError on a mismatch.
    virtual QByteArray open(const CipherState& state, const QByteArray& body) const = 0;

    // The same steps over caller-owned memory, so that one envelope is sealed or
    // opened without intermediate copies: the 32-byte key goes to out; sealTo
    // writes plain.size() + 16 bytes, openTo body.size() - 16 bytes.
    virtual void deriveKeyTo(QByteArrayView key, QByteArrayView salt, QByteArrayView info, char* out) const = 0;
    virtual void sealTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView plain,
                        char* out) const = 0;
    virtual void openTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView body,
                        char* out) const = 0;

protected:
    // The first w bytes of the salt, left-padded with zeros when it is shorter.
    static QByteArray toNonce(const QByteArray& salt, int w);
    // The same as a view: on the salt itself when it is long enough, else on padded.
    static QByteArrayView nonceOf(QByteArrayView salt, int w, char* padded);
};

class AesGcmCipher : public Cipher {
public:
    explicit AesGcmCipher(bool portable = false) : m_portable(portable) {}
    bool portable() const { return m_portable; }

    QByteArray deriveKey(const QByteArray& key, const QByteArray& salt, const QByteArray& info) const override;
    QList<int> id() const override { return {1}; }
    QByteArray info() const override { return QByteArrayLiteral("aesgcm-encrypt"); }
    QString name() const override { return QStringLiteral("aesgcm"); }
    QByteArray seal(const CipherState& state, const QByteArray& plain) const override;
    QByteArray open(const CipherState& state, const QByteArray& body) const override;
    void deriveKeyTo(QByteArrayView key, QByteArrayView salt, QByteArrayView info, char* out) const override;
    void sealTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView plain,
                char* out) const override;
    void openTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView body,
                char* out) const override;

private:
    // Both engines are OpenSSL's, which is thread-safe; the flag records that the
    // caller runs off the UI thread.
    bool m_portable = false;
};

class XChaCha20Cipher : public Cipher {
public:
    QByteArray deriveKey(const QByteArray& key, const QByteArray& salt, const QByteArray& info) const override;
    QList<int> id() const override { return {2}; }
    QByteArray info() const override { return QByteArrayLiteral("xchacha20-encrypt"); }
    QString name() const override { return QStringLiteral("xchacha20"); }
    QByteArray seal(const CipherState& state, const QByteArray& plain) const override;
    QByteArray open(const CipherState& state, const QByteArray& body) const override;
    void deriveKeyTo(QByteArrayView key, QByteArrayView salt, QByteArrayView info, char* out) const override;
    void sealTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView plain,
                char* out) const override;
    void openTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView body,
                char* out) const override;
};

}  // namespace zk
