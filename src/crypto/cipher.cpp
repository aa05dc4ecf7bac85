#include "crypto/cipher.h"

#include "crypto/crypto_primitives.h"

namespace zk {

CipherState::CipherState(QByteArray header, const QByteArray& key_, const QByteArray& salt_)
    : key(key_.constData(), key_.size()), salt(salt_.constData(), salt_.size()), aad(std::move(header)) {}

CipherState::~CipherState() { dispose(); }

void CipherState::dispose() {
    keybytes::wipe(key);
    keybytes::wipe(salt);
    keybytes::wipe(aad);
}

std::shared_ptr<Cipher> Cipher::create(const QString& idOrName) {
    const QString t = idOrName.toLower();
    if (t == QLatin1String("1") || t == QLatin1String("aesgcm")) return std::make_shared<AesGcmCipher>();
    if (t == QLatin1String("2") || t == QLatin1String("xchacha20")) return std::make_shared<XChaCha20Cipher>();
    throw CryptoArgumentError("Unsupported crypto algorithm: " + t.toStdString());
}

QByteArray Cipher::toNonce(const QByteArray& salt, int w) {
    if (salt.size() >= w) return salt.left(w);
    return QByteArray(w - salt.size(), '\0') + salt;
}

QByteArray AesGcmCipher::deriveKey(const QByteArray& key, const QByteArray& salt, const QByteArray& info) const {
    return primitives::hkdfSha512(key, salt, info, 32);
}

QByteArray AesGcmCipher::seal(const CipherState& state, const QByteArray& plain) const {
    return primitives::aesGcmSeal(state.key, toNonce(state.salt, 16), state.aad, plain);
}

QByteArray AesGcmCipher::open(const CipherState& state, const QByteArray& body) const {
    return primitives::aesGcmOpen(state.key, toNonce(state.salt, 16), state.aad, body);
}

QByteArray XChaCha20Cipher::deriveKey(const QByteArray& key, const QByteArray& salt, const QByteArray& info) const {
    QByteArray k1 = primitives::hkdfSha512(key, salt, info, 32);
    WipeGuard guard(k1);
    // HChaCha20 input: the last 16 bytes of the salt, left-padded with zeros when shorter.
    const QByteArray input = salt.size() >= 16 ? salt.right(16) : QByteArray(16 - salt.size(), '\0') + salt;
    return primitives::hchacha20(k1, input);
}

QByteArray XChaCha20Cipher::seal(const CipherState& state, const QByteArray& plain) const {
    return primitives::xchachaSeal(state.key, toNonce(state.salt, 24), state.aad, plain);
}

QByteArray XChaCha20Cipher::open(const CipherState& state, const QByteArray& body) const {
    return primitives::xchachaOpen(state.key, toNonce(state.salt, 24), state.aad, body);
}

}  // namespace zk
