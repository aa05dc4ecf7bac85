// Static helpers of the crypto core: the sealed-data envelope, handshake
// verification, digests, the device id, random values and password keys.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

struct AppLockKey {
    QString verifier;  // base64(salt) ":" base64(SHA-256(key))
    QByteArray key;    // 32 bytes; the holder zero-fills it
};

// Incremental SHA-256: add pieces, then read the digest once.
class Sha256Sink {
public:
    Sha256Sink() : m_hash(QCryptographicHash::Sha256) {}
    void add(const QByteArray& piece) { m_hash.addData(piece); }
    QByteArray close() { return m_hash.result(); }

private:
    QCryptographicHash m_hash;
};

class CryptoUtil {
public:
    // Sealed data: 0x00 0x01, cipher id, 32-byte salt, ciphertext, 16-byte tag.
    static constexpr int kHeaderSize = 35;
    static constexpr int kOverhead = 51;

    static QCoro::Task<QByteArray> sealData(QByteArray data, QByteArray key, int cipherId);
    static QCoro::Task<QString> sealDataBase64(QByteArray data, QByteArray key, int cipherId);
    static QCoro::Task<QByteArray> openData(QByteArray sealed, QByteArray key, bool portable = false);
    static QCoro::Task<QByteArray> openData(QString sealedBase64, QByteArray key, bool portable = false);
    // Plaintext as UTF-8 text / parsed JSON; CryptoFormatError when it is neither.
    static QCoro::Task<QString> openText(QString sealedBase64, QByteArray key, bool portable = false);
    static QCoro::Task<Json> openJson(QString sealedBase64, QByteArray key, bool portable = false);
    // Synchronous forms for background workers (they share no state with the UI thread).
    static QByteArray sealDataSync(const QByteArray& data, const QByteArray& key, int cipherId);
    // The same with the caller's 32-byte salt (a drawn one, or a fixed one to
    // reproduce known bytes); CryptoArgumentError for another length.
    static QByteArray sealDataSyncWithSalt(QByteArrayView data, const QByteArray& key, int cipherId, QByteArrayView salt);
    static QByteArray openDataSync(const QByteArray& sealed, const QByteArray& key, bool portable = false);
    static QString utf8Text(const QByteArray& bytes);

    // Key exchange.
    static QByteArray normalizeKexSecret(const QByteArray& secret);
    // Verifies against the compiled-in server key.
    static QCoro::Task<bool> verifyForHandshake(QByteArray signedBytes, QString signature);
    static QCoro::Task<bool> verifyForHandshakeWith(QByteArray signedBytes, QString signature, QString serverKey);
    // The same over bytes: the scheme from byte 3 of the signed part, the raw
    // signature and the decoded server key; nothing is encoded or decoded.
    static bool verifyHandshakeBytes(const QByteArray& signedBytes, const QByteArray& signature,
                                     const QByteArray& serverKey);
    static QString handshakeKey();
    // The compiled-in server key decoded, once per process.
    static const QByteArray& handshakeKeyBytes();

    // Hashing.
    static QString appKeyText();
    static QCoro::Task<QByteArray> hash(QString text, QString algorithm);
    static QCoro::Task<QByteArray> hmac(QString text, QString algorithm);
    static QCoro::Task<QString> sha256Hex(QByteArray bytes);
    static Sha256Sink sha256Sink() { return Sha256Sink(); }
    static QString hexOf(const QByteArray& digest) { return bytesToHex(digest); }
    static QString bytesToHex(const QByteArray& bytes);
    static QByteArray keccak256(const QByteArray& bytes);
    static QCoro::Task<QString> generateDeviceId(QString systemId);

    // Random.
    static QByteArray randomNumber(int n);
    static QCoro::Task<QByteArray> randomBytes();
    static QCoro::Task<QString> randomHex();

    // Password keys (Argon2id on a worker).
    static QCoro::Task<AppLockKey> deriveAppLockKey(QString lockSecret, QString deviceKey);
    static QCoro::Task<std::optional<QByteArray>> verifyAppLockKey(QString lockSecret, QString deviceKey, QString stored);
    static QCoro::Task<QByteArray> deriveBackupKey(QString password, QByteArray salt);
};

}  // namespace zk
