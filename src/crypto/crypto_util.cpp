/*
 * Seals and opens byte envelopes whose per-message key is derived from the caller's key and a
 * random salt carried in the header. Sealing draws the salt from a per-thread pool, derives the
 * key and encrypts into one buffer; opening reads cipher id and salt back from the header and
 * repeats the derivation. The coroutine forms of both run these synchronous functions. The
 * handshake checks all end in verifyHandshakeBytes, which picks the signature scheme from the
 * signed data itself. Hashing, device id and password keys build on the primitives and hashers,
 * several of them mixing in the compiled-in app key.
 */
#include "crypto/crypto_util.h"

#include "crypto/cipher.h"
#include "crypto/crypto_primitives.h"
#include "crypto/hasher.h"
#include "crypto/pass_hasher.h"
#include "crypto/signer.h"

#include "zk_deployment.h"

#include <QStringDecoder>

#include <pthread.h>
#include <sodium.h>

#include <atomic>
#include <cstring>

#include <map>

namespace zk {

namespace crypto_util_detail {

// One stateless cipher per id; each thread (background workers included) has its own.
const Cipher& cachedCipher(int id) {
    // Thread-local storage needs no lock, but the returned reference is good only until its thread
    // ends. Entries are never removed, so the reference survives later insertions.
    thread_local std::map<int, std::shared_ptr<Cipher>> cache;
    auto it = cache.find(id);
    if (it == cache.end()) it = cache.emplace(id, Cipher::create(QString::number(id))).first;
    return *it->second;
}

}  // namespace crypto_util_detail

namespace crypto_util_detail {

// The per-message key on the stack, zero-filled when it goes.
struct MessageKey {
    char bytes[32];
    // sodium_memzero is not optimised away, and as a destructor it also runs when key derivation
    // or the AEAD throws.
    ~MessageKey() { sodium_memzero(bytes, sizeof bytes); }
    QByteArrayView view() const { return QByteArrayView(bytes, sizeof bytes); }
};

// Salts come from the system's random source four kilobytes at a time: one
// system call serves 128 messages instead of one. Salts travel in the clear, so only
// their uniqueness matters: a fork (whose child would replay the parent's
// pool) empties every pool, and used bytes are wiped.
std::atomic<unsigned> g_forks{0};

// The unused bytes are the last `left` ones; `forks` is the fork count the pool was last matched
// against. Starting with left = 0 makes the first request fill the pool.
struct SaltPool {
    unsigned char bytes[4096];
    size_t left = 0;
    unsigned forks = 0;
    ~SaltPool() { sodium_memzero(bytes, sizeof bytes); }
};

void randomInto(char* out, size_t n) {
    // Initialised once per process, even when threads race here. A failed sodium_init is
    // remembered, so each later call throws too.
    static const bool ready = [] {
        if (sodium_init() < 0) return false;
        // Only the third handler is set: it runs in the child, where the copied pool must be given
        // up, while the parent keeps using its own.
        pthread_atfork(nullptr, nullptr, [] { g_forks.fetch_add(1, std::memory_order_relaxed); });
        return true;
    }();
    if (!ready) throw CryptoLibraryError("libsodium cannot be initialised");
    thread_local SaltPool pool;
    // Relaxed order is enough, since the child's one thread has run the fork handler itself before
    // it gets here.
    const unsigned forks = g_forks.load(std::memory_order_relaxed);
    if (pool.forks != forks) {
        sodium_memzero(pool.bytes, sizeof pool.bytes);
        pool.left = 0;
        pool.forks = forks;
    }
    // A request larger than the pool could not be met even by a refill, and the subtraction below
    // would wrap around.
    if (n > sizeof pool.bytes) {
        randombytes_buf(out, n);
        return;
    }
    // A remainder that is too short is overwritten by the refill, not joined to new bytes. With
    // 32-byte salts this never happens, as 4096 is a multiple of 32.
    if (pool.left < n) {
        randombytes_buf(pool.bytes, sizeof pool.bytes);
        pool.left = sizeof pool.bytes;
    }
    // Bytes are handed out front to back: just after a refill left is 4096 and the offset 0; after
    // one salt left is 4064 and the offset 32.
    unsigned char* from = pool.bytes + (sizeof pool.bytes - pool.left);
    std::memcpy(out, from, n);
    sodium_memzero(from, n);
    pool.left -= n;
}

}  // namespace crypto_util_detail

QByteArray CryptoUtil::sealDataSync(const QByteArray& data, const QByteArray& key, int cipherId) {
    char salt[32];
    crypto_util_detail::randomInto(salt, sizeof salt);
    return sealDataSyncWithSalt(data, key, cipherId, QByteArrayView(salt, sizeof salt));
}

// The salt goes into both the key derivation and the AEAD call, so reusing one with the same key
// and cipher repeats the message key. Callers that fix the salt must not do so for differing data.
QByteArray CryptoUtil::sealDataSyncWithSalt(QByteArrayView data, const QByteArray& key, int cipherId,
                                            QByteArrayView saltIn) {
    if (saltIn.size() != 32) throw CryptoArgumentError("salt must be 32 bytes");
    const Cipher& cipher = crypto_util_detail::cachedCipher(cipherId);
    // One buffer of the final size: header and salt first, then the AEAD writes
    // ciphertext and tag straight behind them.
    QByteArray envelope(data.size() + kOverhead, Qt::Uninitialized);
    // For 100 bytes of data the envelope has 151: 35 of header, 100 of ciphertext and 16 of tag.
    char* p = envelope.data();
    p[0] = '\x00';
    p[1] = '\x01';
    // openDataSync chooses the cipher by this single byte, so an id has to lie between 0 and 255.
    p[2] = static_cast<char>(cipherId & 0xff);
    std::memcpy(p + 3, saltIn.data(), 32);
    // This is a view, not a copy: version, id and salt must all be in place before sealTo reads
    // it. Opening passes the same 35 bytes.
    const QByteArrayView header(p, kHeaderSize);
    const QByteArrayView salt(p + 3, 32);
    crypto_util_detail::MessageKey messageKey;
    cipher.deriveKeyTo(key, salt, cipher.info(), messageKey.bytes);
    cipher.sealTo(messageKey.view(), salt, header, data, p + kHeaderSize);
    return envelope;
}

QByteArray CryptoUtil::openDataSync(const QByteArray& sealed, const QByteArray& key, bool portable) {
    if (sealed.size() < kHeaderSize) throw CryptoArgumentError("Invalid sealed data: too short");
    const auto b0 = static_cast<uint8_t>(sealed.at(0));
    const auto b1 = static_cast<uint8_t>(sealed.at(1));
    if (b0 != 0 || b1 != 1)
        throw CryptoArgumentError("Unsupported frame version: " + std::to_string(b0) + std::to_string(b1));
    // The cast through uint8_t keeps ids above 127 from turning negative where char is signed.
    const int id = static_cast<uint8_t>(sealed.at(2));
    // Opening on a worker asks for the portable AES-GCM, made for this call.
    const AesGcmCipher portableAes(true);
    // The portable request affects id 1 only; other ids use the thread's cached cipher.
    // portableAes is a local declared first, so it outlives this reference.
    const Cipher& cipher = (portable && id == 1) ? static_cast<const Cipher&>(portableAes) : crypto_util_detail::cachedCipher(id);
    // Views on the sealed bytes: nothing is copied but the plaintext itself.
    const QByteArrayView header(sealed.constData(), kHeaderSize);
    const QByteArrayView salt(sealed.constData() + 3, 32);
    const QByteArrayView body(sealed.constData() + kHeaderSize, sealed.size() - kHeaderSize);
    crypto_util_detail::MessageKey messageKey;
    cipher.deriveKeyTo(key, salt, cipher.info(), messageKey.bytes);
    // The first check guarantees just the header. An input of 40 bytes leaves a body of 5, which
    // would give a negative plaintext size; 51 bytes is the shortest valid input and opens to
    // empty data.
    if (body.size() < 16) throw CryptoRangeError("sealed body shorter than the 16-byte tag");
    QByteArray plain(body.size() - 16, Qt::Uninitialized);
    // No result is looked at here, so a tag mismatch has to arrive as an exception; the buffer is
    // then dropped instead of returned.
    cipher.openTo(messageKey.view(), salt, header, body, plain.data());
    return plain;
}

// There is no suspension point: the sealing runs on the calling thread, so large data belongs in
// sealDataSync on a worker.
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
    // decode returns a lazy object, and converting it to QString does the decoding. The text must
    // therefore be built before hasError is asked. Being stateless, the decoder counts a sequence
    // cut off at the end as an error.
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
        // Rethrown so that bad UTF-8 and bad JSON reach the caller as the same error type.
        throw CryptoFormatError(std::string("plaintext is not JSON: ") + e.what());
    }
}

// Gives 32 bytes whatever the length of the secret.
QByteArray CryptoUtil::normalizeKexSecret(const QByteArray& secret) { return primitives::sha256(secret); }

QString CryptoUtil::handshakeKey() { return QString::fromLatin1(deployment::kServerVerifyKey); }

QCoro::Task<bool> CryptoUtil::verifyForHandshake(QByteArray signedBytes, QString signature) {
    auto task = verifyForHandshakeWith(std::move(signedBytes), std::move(signature), handshakeKey());
    const bool ok = co_await task;
    co_return ok;
}

QCoro::Task<bool> CryptoUtil::verifyForHandshakeWith(QByteArray signedBytes, QString signature, QString serverKey) {
    // Data without a byte 3 is answered with false before either base64 text is decoded.
    if (signedBytes.size() <= 3) co_return false;
    co_return verifyHandshakeBytes(signedBytes, keybytes::fromBase64(signature), keybytes::fromBase64(serverKey));
}

bool CryptoUtil::verifyHandshakeBytes(const QByteArray& signedBytes, const QByteArray& signature,
                                      const QByteArray& serverKey) {
    if (signedBytes.size() <= 3) return false;
    // The scheme byte is part of the signed bytes, so altering it also alters the message being
    // verified.
    return Signer::verifyBytes(static_cast<uint8_t>(signedBytes.at(3)), signedBytes, signature, serverKey);
}

const QByteArray& CryptoUtil::handshakeKeyBytes() {
    static const QByteArray key = keybytes::fromBase64(handshakeKey());
    return key;
}

QString CryptoUtil::appKeyText() { return QString::fromUtf8(deployment::kAppKey); }

QCoro::Task<QByteArray> CryptoUtil::hash(QString text, QString algorithm) {
    co_return primitives::digest(algorithm.toLatin1().constData(), text.toUtf8());
}

// The HMAC key is the UTF-8 form of the app key text; the caller chooses only text and digest.
QCoro::Task<QByteArray> CryptoUtil::hmac(QString text, QString algorithm) {
    co_return primitives::hmac(algorithm.toLatin1().constData(), appKeyText().toUtf8(), text.toUtf8());
}

QCoro::Task<QString> CryptoUtil::sha256Hex(QByteArray bytes) {
    co_return bytesToHex(primitives::digest("SHA256", bytes));
}

QString CryptoUtil::bytesToHex(const QByteArray& bytes) { return keybytes::toHex(bytes); }

QByteArray CryptoUtil::keccak256(const QByteArray& bytes) { return primitives::keccak256(bytes); }

// The id depends only on systemId and the app key, so it can be recomputed at any time. Changing
// their order, the hash or the URL-safe alphabet would change existing ids.
QCoro::Task<QString> CryptoUtil::generateDeviceId(QString systemId) {
    auto hasher = Hasher::create(QStringLiteral("sha512_256"), true);
    auto task = hasher->hash(systemId + appKeyText());
    const QByteArray digest = co_await task;
    co_return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding));
}

QByteArray CryptoUtil::randomNumber(int n) { return keybytes::random(n); }

QCoro::Task<QByteArray> CryptoUtil::randomBytes() { co_return keybytes::random(32); }

QCoro::Task<QString> CryptoUtil::randomHex() { co_return bytesToHex(keybytes::random(8)); }

// The three parts are joined without separators, in the order verifyAppLockKey uses; a change in
// just one of them would make stored verifiers fail.
QCoro::Task<AppLockKey> CryptoUtil::deriveAppLockKey(QString lockSecret, QString deviceKey) {
    QString password = lockSecret + deviceKey + appKeyText();
    Argon2Hasher hasher;
    auto task = hasher.hashedAndKey(password, std::nullopt);
    auto result = co_await task;
    // Wiped only after the await, once the hasher has finished with the password.
    keybytes::wipe(password);
    co_return AppLockKey{result.verifier, std::move(result.key)};
}

QCoro::Task<std::optional<QByteArray>> CryptoUtil::verifyAppLockKey(QString lockSecret, QString deviceKey, QString stored) {
    QString password = lockSecret + deviceKey + appKeyText();
    Argon2Hasher hasher;
    auto task = hasher.deriveKeyIfValid(password, stored);
    auto key = co_await task;
    keybytes::wipe(password);
    co_return key;
}

// Neither device key nor app key is mixed in, so the same password and salt give the same key on
// another device. The salt must be kept for that.
QCoro::Task<QByteArray> CryptoUtil::deriveBackupKey(QString password, QByteArray salt) {
    Argon2Hasher hasher;
    auto task = hasher.derive(password, salt);
    QByteArray key = co_await task;
    keybytes::release(password);
    co_return key;
}

}  // namespace zk
