#include "crypto/crypto_util.h"

#include "crypto/cipher.h"
#include "crypto/crypto_primitives.h"
#include "crypto/hasher.h"
#include "crypto/pass_hasher.h"
#include "crypto/signer.h"

#include "zk_deployment.h"

#include <QStringDecoder>

#include <map>

namespace zk {

namespace crypto_util_detail {

// One stateless cipher per id; each thread (background workers included) has its own.
std::shared_ptr<Cipher> cachedCipher(int id) {
    thread_local std::map<int, std::shared_ptr<Cipher>> cache;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    auto cipher = Cipher::create(QString::number(id));
    cache.emplace(id, cipher);
    return cipher;
}

}  // namespace crypto_util_detail

using namespace crypto_util_detail;

QByteArray CryptoUtil::sealDataSync(const QByteArray& data, const QByteArray& key, int cipherId) {
    const QByteArray salt = keybytes::random(32);
    auto cipher = cachedCipher(cipherId);
    QByteArray messageKey = cipher->deriveKey(key, salt, cipher->info());
    WipeGuard keyGuard(messageKey);
    QByteArray envelope(data.size() + kOverhead, Qt::Uninitialized);
    envelope[0] = '\x00';
    envelope[1] = '\x01';
    envelope[2] = static_cast<char>(cipherId & 0xff);
    std::memcpy(envelope.data() + 3, salt.constData(), 32);
    CipherState state(envelope.left(kHeaderSize), messageKey, salt);
    const QByteArray body = cipher->seal(state, data);
    state.dispose();
    std::memcpy(envelope.data() + kHeaderSize, body.constData(), static_cast<size_t>(body.size()));
    return envelope;
}

QByteArray CryptoUtil::openDataSync(const QByteArray& sealed, const QByteArray& key, bool portable) {
    if (sealed.size() < kHeaderSize) throw CryptoArgumentError("Invalid sealed data: too short");
    const auto b0 = static_cast<uint8_t>(sealed.at(0));
    const auto b1 = static_cast<uint8_t>(sealed.at(1));
    if (b0 != 0 || b1 != 1)
        throw CryptoArgumentError("Unsupported frame version: " + std::to_string(b0) + std::to_string(b1));
    const int id = static_cast<uint8_t>(sealed.at(2));
    std::shared_ptr<Cipher> cipher =
        (portable && id == 1) ? std::make_shared<AesGcmCipher>(true) : cachedCipher(id);
    const QByteArray salt = sealed.mid(3, 32);
    const QByteArray body = sealed.mid(kHeaderSize);
    QByteArray messageKey = cipher->deriveKey(key, salt, cipher->info());
    WipeGuard keyGuard(messageKey);
    CipherState state(sealed.left(kHeaderSize), messageKey, salt);
    return cipher->open(state, body);
}

QCoro::Task<QByteArray> CryptoUtil::sealData(QByteArray data, QByteArray key, int cipherId) {
    co_return sealDataSync(data, key, cipherId);
}

QCoro::Task<QString> CryptoUtil::sealDataBase64(QByteArray data, QByteArray key, int cipherId) {
    co_return keybytes::toBase64(sealDataSync(data, key, cipherId));
}

QCoro::Task<QByteArray> CryptoUtil::openData(QByteArray sealed, QByteArray key, bool portable) {
    co_return openDataSync(sealed, key, portable);
}

QCoro::Task<QByteArray> CryptoUtil::openData(QString sealedBase64, QByteArray key, bool portable) {
    co_return openDataSync(keybytes::fromBase64(sealedBase64), key, portable);
}

QString CryptoUtil::utf8Text(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw CryptoFormatError("plaintext is not valid UTF-8");
    return text;
}

QCoro::Task<QString> CryptoUtil::openText(QString sealedBase64, QByteArray key, bool portable) {
    QByteArray plain = openDataSync(keybytes::fromBase64(sealedBase64), key, portable);
    co_return utf8Text(plain);
}

QCoro::Task<Json> CryptoUtil::openJson(QString sealedBase64, QByteArray key, bool portable) {
    QByteArray plain = openDataSync(keybytes::fromBase64(sealedBase64), key, portable);
    const QString text = utf8Text(plain);
    try {
        co_return parseJsonOrThrow(text.toUtf8());
    } catch (const Json::parse_error& e) {
        throw CryptoFormatError(std::string("plaintext is not JSON: ") + e.what());
    }
}

QByteArray CryptoUtil::normalizeKexSecret(const QByteArray& secret) { return primitives::digest("SHA256", secret); }

QString CryptoUtil::handshakeKey() { return QString::fromLatin1(deployment::kServerVerifyKey); }

QCoro::Task<bool> CryptoUtil::verifyForHandshake(QByteArray signedBytes, QString signature) {
    auto task = verifyForHandshakeWith(std::move(signedBytes), std::move(signature), handshakeKey());
    const bool ok = co_await task;
    co_return ok;
}

QCoro::Task<bool> CryptoUtil::verifyForHandshakeWith(QByteArray signedBytes, QString signature, QString serverKey) {
    if (signedBytes.size() <= 3) co_return false;
    auto signer = Signer::create(QString::number(static_cast<uint8_t>(signedBytes.at(3))));
    auto task = signer->verify(signedBytes, signature, serverKey);
    const bool ok = co_await task;
    co_return ok;
}

QString CryptoUtil::appKeyText() { return QString::fromUtf8(deployment::kAppKey); }

QCoro::Task<QByteArray> CryptoUtil::hash(QString text, QString algorithm) {
    co_return primitives::digest(algorithm.toLatin1().constData(), text.toUtf8());
}

QCoro::Task<QByteArray> CryptoUtil::hmac(QString text, QString algorithm) {
    co_return primitives::hmac(algorithm.toLatin1().constData(), appKeyText().toUtf8(), text.toUtf8());
}

QCoro::Task<QString> CryptoUtil::sha256Hex(QByteArray bytes) {
    co_return bytesToHex(primitives::digest("SHA256", bytes));
}

QString CryptoUtil::bytesToHex(const QByteArray& bytes) { return keybytes::toHex(bytes); }

QByteArray CryptoUtil::keccak256(const QByteArray& bytes) { return primitives::keccak256(bytes); }

QCoro::Task<QString> CryptoUtil::generateDeviceId(QString systemId) {
    auto hasher = Hasher::create(QStringLiteral("sha512_256"), true);
    auto task = hasher->hash(systemId + appKeyText());
    const QByteArray digest = co_await task;
    co_return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding));
}

QByteArray CryptoUtil::randomNumber(int n) { return keybytes::random(n); }

QCoro::Task<QByteArray> CryptoUtil::randomBytes() { co_return keybytes::random(32); }

QCoro::Task<QString> CryptoUtil::randomHex() { co_return bytesToHex(keybytes::random(8)); }

QCoro::Task<AppLockKey> CryptoUtil::deriveAppLockKey(QString lockSecret, QString deviceKey) {
    QString password = lockSecret + deviceKey + appKeyText();
    Argon2Hasher hasher;
    auto task = hasher.hashedAndKey(password, std::nullopt);
    auto result = co_await task;
    password.fill(QChar(u'\0'));
    co_return AppLockKey{result.verifier, result.key};
}

QCoro::Task<std::optional<QByteArray>> CryptoUtil::verifyAppLockKey(QString lockSecret, QString deviceKey, QString stored) {
    QString password = lockSecret + deviceKey + appKeyText();
    Argon2Hasher hasher;
    auto task = hasher.deriveKeyIfValid(password, stored);
    auto key = co_await task;
    password.fill(QChar(u'\0'));
    co_return key;
}

QCoro::Task<QByteArray> CryptoUtil::deriveBackupKey(QString password, QByteArray salt) {
    Argon2Hasher hasher;
    auto task = hasher.derive(password, salt);
    QByteArray key = co_await task;
    password.fill(QChar(u'\0'));
    co_return key;
}

}  // namespace zk
