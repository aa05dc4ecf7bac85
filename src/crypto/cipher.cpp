/*
 * Implements two authenticated ciphers behind one interface, chosen by Cipher::create(). Each
 * offers QByteArray calls that size the result and pass on to the To variants, which write into a
 * caller's buffer. CipherState holds the key, salt and associated data that seal() and open() use,
 * and wipes them at its end. A salt of any length is accepted: it is cut or zero-padded to the
 * width each step needs.
 */
#include "crypto/cipher.h"

#include "crypto/crypto_primitives.h"

#include <QScopeGuard>

#include <sodium.h>

#include <cstring>

namespace zk {

// Building from pointer and size makes deep copies, so wiping key and salt here works on buffers
// the caller's arrays do not share.
CipherState::CipherState(QByteArray header, const QByteArray& key_, const QByteArray& salt_)
    : key(key_.constData(), key_.size()), salt(salt_.constData(), salt_.size()), aad(std::move(header)) {}

CipherState::~CipherState() { dispose(); }

// Runs again from the destructor after an explicit call, so it must stay harmless on fields
// already wiped.
void CipherState::dispose() {
    keybytes::wipe(key);
    keybytes::wipe(salt);
    keybytes::wipe(aad);
}

// Matches regardless of case, so "AESGCM" works; any other id or name throws instead of picking a
// default.
std::shared_ptr<Cipher> Cipher::create(const QString& idOrName) {
    const QString t = idOrName.toLower();
    if (t == QLatin1String("1") || t == QLatin1String("aesgcm")) return std::make_shared<AesGcmCipher>();
    if (t == QLatin1String("2") || t == QLatin1String("xchacha20")) return std::make_shared<XChaCha20Cipher>();
    throw CryptoArgumentError("Unsupported crypto algorithm: " + t.toStdString());
}

// Keeps the first w bytes of a long salt and left-pads a short one: 12 bytes at w = 16 become 4
// zeros, then the salt.
QByteArray Cipher::toNonce(const QByteArray& salt, int w) {
    if (salt.size() >= w) return salt.left(w);
    return QByteArray(w - salt.size(), '\0') + salt;
}

// Same result as toNonce() without allocating. The view points into salt or into padded, so both
// must outlive its use, and padded needs room for w bytes.
QByteArrayView Cipher::nonceOf(QByteArrayView salt, int w, char* padded) {
    if (salt.size() >= w) return salt.first(w);
    const qsizetype pad = w - salt.size();
    std::memset(padded, 0, size_t(pad));
    if (!salt.isEmpty()) std::memcpy(padded + pad, salt.data(), size_t(salt.size()));
    return QByteArrayView(padded, w);
}

namespace cipher_detail {
constexpr int kKeySize = 32;

QByteArray derived(const Cipher& c, const QByteArray& key, const QByteArray& salt, const QByteArray& info) {
    QByteArray out(kKeySize, Qt::Uninitialized);
    c.deriveKeyTo(key, salt, info, out.data());
    return out;
}
}  // namespace cipher_detail

QByteArray AesGcmCipher::deriveKey(const QByteArray& key, const QByteArray& salt, const QByteArray& info) const {
    return cipher_detail::derived(*this, key, salt, info);
}

void AesGcmCipher::deriveKeyTo(QByteArrayView key, QByteArrayView salt, QByteArrayView info, char* out) const {
    primitives::hkdfSha512To(key, salt, info, out, cipher_detail::kKeySize);
}

QByteArray AesGcmCipher::seal(const CipherState& state, const QByteArray& plain) const {
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    sealTo(state.key, state.salt, state.aad, plain, out.data());
    return out;
}

QByteArray AesGcmCipher::open(const CipherState& state, const QByteArray& body) const {
    // Checked before the subtraction below, which would otherwise go negative; exactly 16 bytes is
    // allowed and gives an empty plaintext.
    if (body.size() < 16) throw CryptoRangeError("sealed body shorter than the 16-byte tag");
    QByteArray out(body.size() - 16, Qt::Uninitialized);
    openTo(state.key, state.salt, state.aad, body, out.data());
    return out;
}

void AesGcmCipher::sealTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView plain,
                          char* out) const {
    char padded[16];
    primitives::aesGcmSealTo(key, nonceOf(salt, 16, padded), aad, plain, out);
}

void AesGcmCipher::openTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView body,
                          char* out) const {
    char padded[16];
    primitives::aesGcmOpenTo(key, nonceOf(salt, 16, padded), aad, body, out);
}

QByteArray XChaCha20Cipher::deriveKey(const QByteArray& key, const QByteArray& salt, const QByteArray& info) const {
    return cipher_detail::derived(*this, key, salt, info);
}

// Derives in two steps: HKDF-SHA512 makes an intermediate key, which HChaCha20 then mixes with the
// salt again into the final 32 bytes.
void XChaCha20Cipher::deriveKeyTo(QByteArrayView key, QByteArrayView salt, QByteArrayView info, char* out) const {
    char k1[cipher_detail::kKeySize];
    // A scope guard wipes the intermediate key even when a later step throws.
    auto wipe = qScopeGuard([&] { sodium_memzero(k1, sizeof k1); });
    primitives::hkdfSha512To(key, salt, info, k1, cipher_detail::kKeySize);
    // HChaCha20 input: the last 16 bytes of the salt, left-padded with zeros when shorter.
    char padded[16];
    QByteArrayView input;
    if (salt.size() >= 16) {
        // Takes the end of the salt, while the nonce takes its start: with 32 bytes, this uses
        // bytes 16 to 31 and the nonce bytes 0 to 23.
        input = salt.last(16);
    } else {
        std::memset(padded, 0, sizeof padded);
        if (!salt.isEmpty()) std::memcpy(padded + 16 - salt.size(), salt.data(), size_t(salt.size()));
        input = QByteArrayView(padded, 16);
    }
    primitives::hchacha20To(QByteArrayView(k1, sizeof k1), input, out);
}

QByteArray XChaCha20Cipher::seal(const CipherState& state, const QByteArray& plain) const {
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    sealTo(state.key, state.salt, state.aad, plain, out.data());
    return out;
}

QByteArray XChaCha20Cipher::open(const CipherState& state, const QByteArray& body) const {
    if (body.size() < 16) throw CryptoRangeError("sealed body shorter than the 16-byte tag");
    QByteArray out(body.size() - 16, Qt::Uninitialized);
    openTo(state.key, state.salt, state.aad, body, out.data());
    return out;
}

void XChaCha20Cipher::sealTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView plain,
                             char* out) const {
    // The nonce is 24 bytes here against 16 for AES-GCM, so a 16-byte salt gets 8 leading zeros.
    // openTo() must build it the same way or opening fails.
    char padded[24];
    primitives::xchachaSealTo(key, nonceOf(salt, 24, padded), aad, plain, out);
}

void XChaCha20Cipher::openTo(QByteArrayView key, QByteArrayView salt, QByteArrayView aad, QByteArrayView body,
                             char* out) const {
    char padded[24];
    primitives::xchachaOpenTo(key, nonceOf(salt, 24, padded), aad, body, out);
}

}  // namespace zk
